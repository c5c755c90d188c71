#pragma once
// The web context: where the page's storage lives, and the app scheme it is served through.
#include <webkit2/webkit2.h>

#include <string>

#include "core/context.hpp"
#include "shell/gobject.hpp"

namespace zama::shell {

// Local and session storage go under the user's data directory, caches under the user's cache
// directory, both named by the application identifier. automation lets WebKitWebDriver in.
Ref<WebKitWebContext> make_web_context(const Context& context, bool automation);

// The folder the page's storage lives in: the one the running instance holds for itself.
std::string user_data_dir(const Context& context);

}  // namespace zama::shell
