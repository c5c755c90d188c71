#pragma once
// The application-information queries ("plugin:app|version", "name", ...) of this build.
#include <string>

#include "core/bridge.hpp"
#include "core/context.hpp"

namespace zama::services {

// shell_version is the web engine's version, which only the shell knows.
Service app_info(const Identity& identity, std::string shell_version);

}  // namespace zama::services
