#pragma once
#include "app.hpp"

namespace zama::shell {

// Starts GTK, creates the window "main" with its web view, serves the page and the bridge,
// and runs the event loop until the window closes. Returns the process exit status.
int run(const Context& context, const AppBuilder& builder, int argc, char** argv);

}  // namespace zama::shell
