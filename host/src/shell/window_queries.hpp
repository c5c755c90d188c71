#pragma once
// The read-only window queries ("plugin:window|title", "is_fullscreen", sizes, monitors, ...).
// Nothing here changes the window: those commands are not granted.
#include "core/bridge.hpp"
#include "core/context.hpp"
#include "shell/window.hpp"

namespace zama::shell {

// window and config must outlive the service.
Service window_queries(const Window& window, const WindowConfig& config);

}  // namespace zama::shell
