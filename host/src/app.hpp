#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "context.hpp"
#include "shell/bridge.hpp"

namespace zama {

// What run() assembles before the shell starts: the plug-in services in registration order
// (each built from the finished context) and the handler of the program's own commands.
struct AppBuilder {
    std::vector<std::function<Service(const Context&, const EventSink&)>> services;
    std::function<void(Bridge&)> commands;
};

// Process exit status when the configuration context cannot be built.
inline constexpr int kContextFailureStatus = 101;

// Builds the context on a worker thread with an 8 MiB stack and waits for it. On failure
// prints the reason and returns nothing.
std::optional<Context> build_context_on_worker(const assets::AssetTable& assets, int* status);

// The application: services, own commands, context, then the window until it closes.
int run(int argc, char** argv);

}  // namespace zama
