#pragma once
// One message from the page: the JSON text {"command": "...", "args": {...}}. Reading it is
// apart from answering it so that limits on what a message may hold have one place to go.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.hpp"

namespace zama {

// Limits far above any real message (the page's largest is an update command with a few small
// args), checked on the raw text before it is parsed: parsing time grows with the size, and a
// deeply nested value would put every recursive walk over it (copy, compare, dump) at risk of
// overflowing the stack.
inline constexpr std::size_t kMaxMessageBytes = 1024 * 1024;
inline constexpr int kMaxMessageDepth = 64;  // the message object itself is depth 1

// Whether any value in a JSON text is nested deeper than `limit`, found in one pass without
// parsing (brackets inside strings do not count). Exact on JSON; on other text the parser
// refuses it anyway. Other readers of untrusted JSON (the update feed) check with it too.
bool json_nested_deeper_than(std::string_view text, int limit);

// The kinds of fault for the limits, e.g. "larger than 1048576 bytes".
std::string too_large_kind();
std::string too_deep_kind();

struct BridgeMessage {
    std::string command;
    nlohmann::json args;  // always an object; a missing or null "args" reads as {}
};

// Fails with malformed; the message is only the kind of fault ("not JSON", "no command
// name", "larger than ..."), never the text itself, which may hold a password or token.
// The args are moved out of the parsed text, never copied.
Result<BridgeMessage> parse_bridge_message(std::string_view text);

}  // namespace zama
