import { useEffect, useRef, type KeyboardEvent, type ReactNode } from 'react';
import { AnimatePresence, MotionConfig, motion, useIsPresent } from 'framer-motion';
import { Rnd, type Props as RndProps } from 'react-rnd';
import { Move, X } from 'lucide-react';
import type { ToolLayoutHandle } from './useToolLayout';
import type { Viewport } from './toolLayout';
import '../../styles/ui/toolWindow/ToolWindow.css';

export interface ToolWindowProps {
  open: boolean;
  onClose: () => void;
  title: string;
  icon: ReactNode;
  /** The window's layout from its dock: where it is drawn, and where drags and resizes are stored. */
  place: ToolLayoutHandle;
  minimum: Viewport;
  /** Which edges and corners resize the window. */
  resizeFrom: NonNullable<RndProps['enableResizing']>;
  /** Extra class of the window, for the tool's own look. */
  className: string;
  /** Receives the window's element once it is on screen, to move the focus inside. */
  onShown?: (window: HTMLElement) => void;
  children: ReactNode;
}

// Grows from 90 % size, 50 px lower and transparent; closing plays it backwards.
const HIDDEN = { opacity: 0, scale: 0.9, y: 50 };
const SHOWN = { opacity: 1, scale: 1, y: 0 };
const SPRING = { type: 'spring', stiffness: 200, damping: 22 } as const;

/** The window last opened, clicked or focused is drawn over the other tool's. */
function bringToFront(layer: HTMLElement | null) {
  if (!layer) return;
  for (const other of document.querySelectorAll<HTMLElement>('.tool-layer')) {
    other.classList.toggle('tool-layer-front', other === layer);
  }
}

/**
 * A floating tool window over the paper: dragged by its title bar, resized, kept inside the
 * browser window, closed by its close button or Escape. It lives in a full-window layer that lets
 * clicks through everywhere but on the window itself.
 */
export function ToolWindow(props: ToolWindowProps) {
  return <AnimatePresence>{props.open ? <ToolWindowFrame key="window" {...props} /> : null}</AnimatePresence>;
}

function ToolWindowFrame({
  onClose,
  title,
  icon,
  place,
  minimum,
  resizeFrom,
  className,
  onShown,
  children,
}: ToolWindowProps) {
  const present = useIsPresent();
  const layer = useRef<HTMLDivElement>(null);
  const frame = useRef<HTMLDivElement>(null);
  const shown = useRef(onShown);
  shown.current = onShown;

  useEffect(() => {
    bringToFront(layer.current);
    if (frame.current) shown.current?.(frame.current);
  }, []);

  // The editor claims Escape for itself (selecting the enclosing block), so a handled Escape closes
  // the window too; a menu or dialog inside that needs Escape stops it before it gets here.
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key !== 'Escape') return;
    event.preventDefault();
    onClose();
  };

  const { layout } = place;
  return (
    // While it plays its closing animation the window can no longer be used.
    <div
      ref={layer}
      className="tool-layer"
      onPointerDownCapture={() => bringToFront(layer.current)}
      onFocusCapture={() => bringToFront(layer.current)}
      {...(present ? {} : { inert: '' })}
    >
      <Rnd
        className="tool-window-place"
        position={{ x: layout.x, y: layout.y }}
        size={{ width: layout.width, height: layout.height }}
        minWidth={Math.min(minimum.width, window.innerWidth)}
        minHeight={Math.min(minimum.height, window.innerHeight)}
        bounds="window"
        dragHandleClassName="tool-window-titlebar"
        cancel=".tool-window-close"
        enableResizing={resizeFrom}
        onDragStop={(_event, data) => place.moved(data.x, data.y)}
        onResizeStop={(_event, _direction, element, _delta, position) =>
          place.resized(element.style.width, element.style.height, position.x, position.y)
        }
      >
        {/* With reduced motion asked for, the window appears without moving or scaling. */}
        <MotionConfig reducedMotion="user">
          <motion.div
            ref={frame}
            className={`tool-window ${className}`}
            role="dialog"
            aria-label={title}
            tabIndex={-1}
            onKeyDown={onKeyDown}
            initial={HIDDEN}
            animate={SHOWN}
            exit={HIDDEN}
            transition={SPRING}
          >
            <div className="tool-window-titlebar">
              <Move className="tool-window-title-icon" aria-hidden="true" />
              <span className="tool-window-title-icon" aria-hidden="true">
                {icon}
              </span>
              <span className="tool-window-title">{title}</span>
              <button
                type="button"
                className="tool-window-close"
                aria-label={`Close the ${title} window`}
                onClick={onClose}
              >
                <X aria-hidden="true" />
              </button>
            </div>
            <div className="tool-window-body">{children}</div>
          </motion.div>
        </MotionConfig>
      </Rnd>
    </div>
  );
}

export default ToolWindow;
