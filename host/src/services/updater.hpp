#pragma once
// The update service: check, download and install against the configured feed and key,
// with download progress sent to the page's channel.
#include "core/bridge.hpp"
#include "core/context.hpp"

namespace zama::services {

Service updater(const UpdaterConfig& config, EventSink events);

}  // namespace zama::services
