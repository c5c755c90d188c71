#pragma once
// One message from the page: the JSON text {"command": "...", "args": {...}}. Reading it is
// apart from answering it so that limits on what a message may hold have one place to go.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.hpp"

namespace zama {

struct BridgeMessage {
    std::string command;
    nlohmann::json args;  // always an object; a missing or null "args" reads as {}
};

// Fails with malformed; the message is only the kind of fault ("not JSON", "no command
// name", ...), never the text itself, which may hold a password or token.
Result<BridgeMessage> parse_bridge_message(std::string_view text);

}  // namespace zama
