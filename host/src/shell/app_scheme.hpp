#pragma once
// The app scheme: the page's own origin, served from the asset table only.
#include <webkit2/webkit2.h>

#include "core/context.hpp"

namespace zama::shell {

// Registers the scheme on the web context as secure and CORS-enabled (not local, which would
// forbid history.pushState). The context must outlive the web context.
void register_app_scheme(WebKitWebContext* web_context, const Context& context);

}  // namespace zama::shell
