import { lazy, useEffect, type ComponentType } from 'react';
import { useAppDispatch } from '../../../store/hooks';
import { setNotification } from '../../../store/NotificationStore';
import { newNotification } from '../../helpers/newNotification';

interface ToolProps {
  open: boolean;
  onClose: () => void;
}

/**
 * A tool window fetched on first use. If its code cannot be fetched the exam screen goes on: the
 * student is told, and the dock closes again.
 */
export function lazyTool<P extends ToolProps>(load: () => Promise<{ default: ComponentType<P> }>, name: string) {
  return lazy(() =>
    load().catch((error: unknown) => {
      console.error(`Could not load the ${name}:`, error);
      return { default: (props: P) => <ToolMissing open={props.open} onClose={props.onClose} name={name} /> };
    }),
  );
}

function ToolMissing({ open, onClose, name }: ToolProps & { name: string }) {
  const dispatch = useAppDispatch();
  useEffect(() => {
    if (!open) return;
    dispatch(setNotification(newNotification('error', `The ${name} could not be opened.`)));
    onClose();
  }, [open, onClose, name, dispatch]);
  return null;
}
