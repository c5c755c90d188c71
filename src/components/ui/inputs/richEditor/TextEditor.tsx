import { useCallback } from 'react';
import { useAppDispatch } from '../../../../store/hooks';
import { setNotification } from '../../../../store/NotificationStore';
import { newNotification } from '../../../helpers/newNotification';
import RichEditorCore, { type RichEditorCoreProps } from './RichEditorCore';
import { DEFAULT_ANSWER_PLACEHOLDER, limitExceededMessage } from './editorConstants';

export type TextEditorProps = Omit<RichEditorCoreProps, 'allowImages' | 'onLimitExceeded' | 'onNotice'> & {
  /** The caller's current HTML value. */
  value?: string;
};

/**
 * The answer editor every screen uses: pictures are always refused, the placeholder defaults to
 * "Type your answer here" and the editor's notices become page notifications.
 */
export function TextEditor({ value, state, placeholder, ...rest }: TextEditorProps) {
  const dispatch = useAppDispatch();
  const onLimitExceeded = useCallback(
    (limit: number) => dispatch(setNotification(newNotification('error', limitExceededMessage(limit)))),
    [dispatch],
  );
  const onNotice = useCallback(
    (message: string) => dispatch(setNotification(newNotification('info', message))),
    [dispatch],
  );
  return (
    <RichEditorCore
      {...rest}
      state={value ?? state}
      placeholder={placeholder ?? DEFAULT_ANSWER_PLACEHOLDER}
      allowImages={false}
      onLimitExceeded={onLimitExceeded}
      onNotice={onNotice}
    />
  );
}

export default TextEditor;
