#pragma once
// The plug-in services the application registers, and the application-information queries.
#include "context.hpp"
#include "shell/bridge.hpp"

namespace zama::services {

// Relaunching the process; its commands arrive with the self-update work.
Service process();
// Update check, download and install against the configured feed and key.
Service updater(const UpdaterConfig& config, EventSink events);
// Opening links and revealing files.
Service opener();
// Version, name, identifier and the like of this build.
Service app_info(const Identity& identity, std::string shell_version);

}  // namespace zama::services
