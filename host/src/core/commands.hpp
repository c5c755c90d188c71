#pragma once
// The program's own bridge commands (plain names, no "plugin:" prefix).
#include <nlohmann/json.hpp>

#include "core/bridge.hpp"

namespace zama {

BridgeResult greet(const nlohmann::json& args);

void add_own_commands(Bridge& bridge);

}  // namespace zama
