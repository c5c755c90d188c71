/*
 * Implements the own command greet and registers it on a Bridge; its handler answers at once by
 * passing greet's result to reply.
 */
#include "core/commands.hpp"

namespace zama {

BridgeResult greet(const nlohmann::json& args) {
    // The object check also covers direct calls to greet, since only parse_bridge_message
    // guarantees an object.
    if (!args.is_object() || !args.contains("name") || !args["name"].is_string()) {
        return argument_error("greet", "name", "text");
    }
    return nlohmann::json("Hello, " + args["name"].get<std::string>() +
                          "! You've been greeted from the ZAMA CBT host.");
}

void add_own_commands(Bridge& bridge) {
    bridge.add_command("greet", [](const nlohmann::json& args, const Reply& reply) { reply(greet(args)); });
}

}  // namespace zama
