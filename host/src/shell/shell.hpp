#pragma once
#include "base/result.hpp"
#include "core/context.hpp"
#include "services/application.hpp"

namespace zama::shell {

// Starts GTK, creates the window "main" with its web view, serves the page and the bridge, and
// runs the event loop until the window closes. The value is the process exit status; the
// error, a shell that cannot start (no display). A second start's requests on instance_fd (the
// single instance's listening socket, or -1) bring the window to the front.
Result<int> run(const Context& context, const services::AppBuilder& builder, int argc, char** argv,
                int instance_fd = -1);

}  // namespace zama::shell
