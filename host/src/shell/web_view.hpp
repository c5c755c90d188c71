#pragma once
// The web view that shows the page, with the settings and fixed behaviours of an exam window.
#include <webkit2/webkit2.h>

#include "core/context.hpp"
#include "shell/gobject.hpp"

namespace zama::shell {

// Developer tools as configured (off), scripts on but never opening windows, DOM full screen
// allowed; no context menu, zoom held at 100 %, and the page reloaded if its process ends.
Ref<WebKitWebView> make_web_view(WebKitWebContext* web_context, const WindowConfig& config, bool automation);

}  // namespace zama::shell
