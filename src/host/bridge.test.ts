// The relay here stands in for the one the host injects: it speaks the same DOM-event
// protocol (JSON texts in event details). The real relay is driven in e2e/host.
type Bridge = typeof import('./bridge');

interface Relayed {
  id: number;
  message: string;
}

function installRelay(answer: (call: Relayed) => Record<string, unknown> | undefined) {
  const calls: Relayed[] = [];
  const onProbe = () => window.dispatchEvent(new CustomEvent('zama-host:present'));
  const onInvoke = (event: Event) => {
    const call = JSON.parse((event as CustomEvent<string>).detail) as Relayed;
    calls.push(call);
    const body = answer(call);
    if (body) reply({ id: call.id, ...body });
  };
  window.addEventListener('zama-host:probe', onProbe);
  window.addEventListener('zama-host:invoke', onInvoke);
  return {
    calls,
    remove() {
      window.removeEventListener('zama-host:probe', onProbe);
      window.removeEventListener('zama-host:invoke', onInvoke);
    },
  };
}

function reply(body: Record<string, unknown>) {
  window.dispatchEvent(new CustomEvent('zama-host:reply', { detail: JSON.stringify(body) }));
}

async function freshBridge(): Promise<Bridge> {
  vi.resetModules();
  return import('./bridge');
}

describe('host bridge outside the host', () => {
  it('reports no host and rejects calls without sending anything', async () => {
    const { isHost, invoke, HostError } = await freshBridge();
    const sent = vi.fn();
    window.addEventListener('zama-host:invoke', sent);
    expect(isHost()).toBe(false);
    await expect(invoke('plugin:updater|check')).rejects.toBeInstanceOf(HostError);
    expect(sent).not.toHaveBeenCalled();
    window.removeEventListener('zama-host:invoke', sent);
  });
});

describe('host bridge inside the host', () => {
  let relay: ReturnType<typeof installRelay> | undefined;
  afterEach(() => relay?.remove());

  it('sends the command and its arguments as JSON and resolves with the reply', async () => {
    relay = installRelay((call) => {
      const { command, args } = JSON.parse(call.message);
      return command === 'greet' ? { ok: true, value: `Hello, ${args.name}!` } : { ok: false, error: 'nope' };
    });
    const { isHost, invoke } = await freshBridge();
    expect(isHost()).toBe(true);
    await expect(invoke('greet', { name: 'Ada' })).resolves.toBe('Hello, Ada!');
    expect(JSON.parse(relay.calls[0].message)).toEqual({ command: 'greet', args: { name: 'Ada' } });
    await expect(invoke('plugin:app|version')).rejects.toThrow('nope');
    expect(JSON.parse(relay.calls[1].message)).toEqual({ command: 'plugin:app|version', args: {} });
  });

  it('rejects with the host error message', async () => {
    relay = installRelay(() => ({ ok: false, error: 'command plugin:process|exit not allowed' }));
    const { invoke, HostError } = await freshBridge();
    const failure = invoke('plugin:process|exit');
    await expect(failure).rejects.toBeInstanceOf(HostError);
    await expect(failure).rejects.toThrow('command plugin:process|exit not allowed');
  });

  it('matches replies to calls by id when they come back out of order', async () => {
    relay = installRelay(() => undefined);
    const { invoke } = await freshBridge();
    const first = invoke('plugin:window|title');
    const second = invoke('plugin:window|is_fullscreen');
    const [a, b] = relay.calls;
    reply({ id: b.id, ok: true, value: true });
    reply({ id: 9999, ok: true, value: 'stray' });
    reply({ id: a.id, ok: true, value: 'ZAMA CBT' });
    await expect(first).resolves.toBe('ZAMA CBT');
    await expect(second).resolves.toBe(true);
  });

  it('delivers channel events to their channel only, in order, until closed', async () => {
    relay = installRelay(() => undefined);
    const { invoke, Channel } = await freshBridge();
    const seen: unknown[] = [];
    const other: unknown[] = [];
    const progress = new Channel<{ event: string }>((m) => seen.push(m));
    const unrelated = new Channel((m) => other.push(m));
    void invoke('plugin:updater|download_and_install', { rid: 1, onEvent: progress });
    expect(JSON.parse(relay.calls[0].message).args.onEvent).toEqual({ channel: progress.id });

    const emit = (channel: number, message: unknown) =>
      window.dispatchEvent(new CustomEvent('zama-host:event', { detail: JSON.stringify({ channel, message }) }));
    emit(progress.id, { event: 'Started' });
    emit(progress.id, { event: 'Progress' });
    window.dispatchEvent(new CustomEvent('zama-host:event', { detail: 'not json' }));
    emit(progress.id, { event: 'Finished' });
    progress.close();
    emit(progress.id, { event: 'Late' });
    expect(seen).toEqual([{ event: 'Started' }, { event: 'Progress' }, { event: 'Finished' }]);
    expect(other).toEqual([]);
    unrelated.close();
  });
});
