#include "core/bridge_message.hpp"

namespace zama {

Result<BridgeMessage> parse_bridge_message(std::string_view text) {
    nlohmann::json msg = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    auto malformed = [](const char* kind) { return Error{ErrorCode::malformed, kind}; };
    if (msg.is_discarded()) return malformed("not JSON");
    if (!msg.is_object()) return malformed("not an object");
    if (!msg.contains("command") || !msg["command"].is_string()) return malformed("no command name");
    if (msg.contains("args") && !msg["args"].is_object() && !msg["args"].is_null()) {
        return malformed("args is not an object");
    }
    nlohmann::json args =
        msg.contains("args") && msg["args"].is_object() ? std::move(msg["args"]) : nlohmann::json::object();
    return BridgeMessage{msg["command"].get<std::string>(), std::move(args)};
}

}  // namespace zama
