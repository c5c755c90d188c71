#pragma once
#include "base/result.hpp"
#include "core/context.hpp"
#include "services/application.hpp"

namespace zama::shell {

// Starts GTK, creates the window "main" with its web view, serves the page and the bridge, and
// runs the event loop until the window closes. The value is the process exit status; the
// error, a shell that cannot start (no display).
Result<int> run(const Context& context, const services::AppBuilder& builder, int argc, char** argv);

}  // namespace zama::shell
