/*
 * Reads a page message in stages, cheapest first: byte size, then nesting depth by one character
 * scan, then a parse that does not throw, then shape checks on command and args. The depth scan
 * tracks only whether it is inside a string and how many brackets are open.
 */
#include "core/bridge_message.hpp"

namespace zama {

bool json_nested_deeper_than(std::string_view text, int limit) {
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') {
                ++i;  // the escaped character, which may be a quote
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '{' || c == '[') {
            // Returns at the first bracket past the limit; with limit 1, {"a":[1]} stops at the
            // '['.
            if (++depth > limit) return true;
        } else if (c == '}' || c == ']') {
            // Unbalanced closers can drive depth below zero. Such text then fails the parse.
            --depth;
        }
    }
    return false;
}

std::string too_large_kind() {
    return "larger than " + std::to_string(kMaxMessageBytes) + " bytes";
}

std::string too_deep_kind() {
    return "nested deeper than " + std::to_string(kMaxMessageDepth) + " levels";
}

Result<BridgeMessage> parse_bridge_message(std::string_view text) {
    // Both limits run on the raw text, so an oversized or too-deep message never reaches the
    // parser.
    if (text.size() > kMaxMessageBytes) return Error{ErrorCode::malformed, too_large_kind()};
    if (json_nested_deeper_than(text, kMaxMessageDepth)) return Error{ErrorCode::malformed, too_deep_kind()};

    nlohmann::json msg = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    auto malformed = [](const char* kind) { return Error{ErrorCode::malformed, kind}; };
    if (msg.is_discarded()) return malformed("not JSON");
    if (!msg.is_object()) return malformed("not an object");
    if (!msg.contains("command") || !msg["command"].is_string()) return malformed("no command name");
    // An "args" of null passes here and becomes {} below.
    if (msg.contains("args") && !msg["args"].is_object() && !msg["args"].is_null()) {
        return malformed("args is not an object");
    }
    nlohmann::json args =
        msg.contains("args") && msg["args"].is_object() ? std::move(msg["args"]) : nlohmann::json::object();
    return BridgeMessage{msg["command"].get<std::string>(), std::move(args)};
}

}  // namespace zama
