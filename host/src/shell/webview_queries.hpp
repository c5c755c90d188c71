#pragma once
// The read-only web-view queries ("plugin:webview|get_all_webviews", position, size).
#include "core/bridge.hpp"
#include "shell/window.hpp"

namespace zama::shell {

// window must outlive the service; label names both the window and its one web view.
Service webview_queries(const Window& window, const std::string& label);

}  // namespace zama::shell
