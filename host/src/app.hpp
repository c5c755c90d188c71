#pragma once

namespace zama {

// The application, in start-up order: its services and own commands, the configuration context
// (built on an 8 MiB worker thread), then the window until it closes. Returns the exit status.
int run(int argc, char** argv);

}  // namespace zama
