// The host's window events as the page hears them, through a stand-in relay that speaks the
// bridge's DOM-event protocol (the real host is driven in e2e/host).
interface Relayed {
  id: number;
  message: string;
}

const calls: { command: string; args: Record<string, unknown> }[] = [];
let nextEventId = 40;

function onProbe() {
  window.dispatchEvent(new CustomEvent('zama-host:present'));
}
function onInvoke(event: Event) {
  const call = JSON.parse((event as CustomEvent<string>).detail) as Relayed;
  const message = JSON.parse(call.message) as { command: string; args: Record<string, unknown> };
  calls.push(message);
  const value = message.command === 'plugin:event|listen' ? nextEventId++ : null;
  queueMicrotask(() =>
    window.dispatchEvent(new CustomEvent('zama-host:reply', { detail: JSON.stringify({ id: call.id, ok: true, value }) })),
  );
}
const hostSends = (channel: number, message: unknown) =>
  window.dispatchEvent(new CustomEvent('zama-host:event', { detail: JSON.stringify({ channel, message }) }));
const settle = () => new Promise((r) => setTimeout(r, 0));

beforeEach(() => {
  calls.length = 0;
  window.addEventListener('zama-host:probe', onProbe);
  window.addEventListener('zama-host:invoke', onInvoke);
  vi.resetModules();
});
afterEach(() => {
  window.removeEventListener('zama-host:probe', onProbe);
  window.removeEventListener('zama-host:invoke', onInvoke);
});

describe('host window events', () => {
  it('hears the focus changes of its window until stopped, then tells the host to forget it', async () => {
    const { hostWindow } = await import('./hostWindow');
    const heard: boolean[] = [];
    const stop = hostWindow.onFocusChange((focused) => heard.push(focused));
    await settle();
    expect(calls[0].command).toBe('plugin:event|listen');
    expect(calls[0].args.event).toBe('window-focus');
    const channel = (calls[0].args.handler as { channel: number }).channel;

    hostSends(channel, { event: 'window-focus', id: 40, payload: { focused: false } });
    hostSends(channel, { event: 'window-focus', id: 40, payload: { focused: 'no' } }); // not a yes or no: ignored
    hostSends(channel, { event: 'window-focus', id: 40, payload: { focused: true } });
    stop();
    hostSends(channel, { event: 'window-focus', id: 40, payload: { focused: false } });
    await settle();
    expect(heard).toEqual([false, true]);
    expect(calls[1]).toEqual({ command: 'plugin:event|unlisten', args: { event: 'window-focus', eventId: 40 } });
  });

  it('tells the host when a paper runs, as an event it handles', async () => {
    const { hostWindow } = await import('./hostWindow');
    await hostWindow.setPaperRunning(true);
    await hostWindow.setPaperRunning(false);
    expect(calls).toEqual([
      { command: 'plugin:event|emit', args: { event: 'paper-running', payload: { running: true } } },
      { command: 'plugin:event|emit', args: { event: 'paper-running', payload: { running: false } } },
    ]);
  });
});
