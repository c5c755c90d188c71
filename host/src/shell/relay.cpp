#include "shell/relay.hpp"

#include <nlohmann/json.hpp>

#include "core/bridge.hpp"
#include "core/bridge_message.hpp"

namespace zama::shell {

namespace {
// A message whose length (in UTF-16 units) is over the limit is over it in UTF-8 bytes too, so
// this first gate refuses nothing the host would take, and a message it refuses is never
// copied across to the host. The host checks again.
constexpr const char* kRelayBody = R"JS(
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
    Promise.resolve()
      .then(() => {
        const message = String(typeof request.message === 'string' ? request.message : JSON.stringify(request.message));
        if (message.length > MAX_MESSAGE_LENGTH) throw new Error(TOO_LARGE);
        return handler.postMessage(message);
      })
      .then(
        (value) => answer({ ok: true, value: JSON.parse(String(value)) }),
        (error) => answer({ ok: false, error: String((error && error.message) || error) }));
  });
)JS";
}  // namespace

std::string relay_script() {
    return "(() => {\n  const MAX_MESSAGE_LENGTH = " + std::to_string(kMaxMessageBytes) +
           ";\n  const TOO_LARGE = " + nlohmann::json(malformed_message(too_large_kind()).message).dump() + ";" +
           kRelayBody + "})();";
}

}  // namespace zama::shell
