#pragma once
// Injected into the top frame of the app origin only, in the bridge's own script world: the
// page's world never sees window.webkit, and sub-frames cannot reach the host. The page talks
// to it with DOM events whose details are JSON texts (see src/host/bridge.ts).
namespace zama::shell {

inline constexpr const char* kBridgeWorld = "zama-bridge";
inline constexpr const char* kBridgeHandler = "zama";

inline constexpr const char* kRelayScript = R"JS((() => {
  const handler = window.webkit.messageHandlers.zama;
  window.addEventListener('zama-host:probe', () => {
    window.dispatchEvent(new CustomEvent('zama-host:present'));
  });
  window.addEventListener('zama-host:invoke', (event) => {
    let request;
    try {
      request = JSON.parse(String(event.detail));
    } catch (e) {
      return;
    }
    if (!request || typeof request.id !== 'number') return;
    const answer = (body) => window.dispatchEvent(
      new CustomEvent('zama-host:reply', { detail: JSON.stringify(Object.assign({ id: request.id }, body)) }));
    const message = typeof request.message === 'string' ? request.message : JSON.stringify(request.message);
    Promise.resolve()
      .then(() => handler.postMessage(String(message)))
      .then(
        (value) => answer({ ok: true, value: JSON.parse(String(value)) }),
        (error) => answer({ ok: false, error: String((error && error.message) || error) }));
  });
})();)JS";

}  // namespace zama::shell
