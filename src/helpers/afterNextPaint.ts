// Work moved just past the frame the student is about to see: `task` runs in the first task
// after the next frame is painted, or in the next task when the page is hidden (a hidden page
// paints no frames, so there is nothing to wait for). Returns a function that cancels it.
export function afterNextPaint(task: () => void): () => void {
  let cancelled = false;
  let frame: number | null = null;
  const run = () => {
    if (!cancelled) task();
  };
  const inNextTask = () => {
    if (typeof MessageChannel === 'undefined') {
      setTimeout(run, 0);
      return;
    }
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      run();
    };
    channel.port2.postMessage(null);
  };
  if (typeof requestAnimationFrame === 'undefined' || document.visibilityState === 'hidden') inNextTask();
  else frame = requestAnimationFrame(inNextTask);
  return () => {
    cancelled = true;
    if (frame !== null) cancelAnimationFrame(frame);
  };
}
