#pragma once
#include <webkit2/webkit2.h>

#include "context.hpp"

namespace zama::shell {

// Registers the app scheme on the context: served from the asset table only, secure and
// CORS-enabled (not local, which would forbid history.pushState).
void register_app_scheme(WebKitWebContext* web_context, const Context& context);

}  // namespace zama::shell
