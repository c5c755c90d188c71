#pragma once
// What the page can call, assembled in the order run() registers it: the program's own
// commands, the plug-in services (process, updater, opener), the application information,
// then the shell's window and web-view queries.
#include <functional>
#include <string>
#include <vector>

#include "core/bridge.hpp"
#include "core/context.hpp"
#include "services/launch.hpp"
#include "services/process_service.hpp"

namespace zama::services {

// What the running shell lends: the page's channel, the main loop, closing the window as a
// user would, the web engine's version and its own queries of the window and the web view.
struct ShellParts {
    EventSink events;
    Post post;
    std::function<void()> close_window;
    std::string shell_version;
    std::vector<Service> queries;
};

// Services are registered before the context exists and built once it does, when the shell
// can also lend them its parts.
using ServiceFactory = std::function<Service(const Context& context, const ShellParts& shell)>;

struct AppBuilder {
    std::vector<ServiceFactory> services;  // in registration order
    std::function<void(Bridge&)> commands;
    Launch launch;
    RestartRequest restart;  // set by the process service; run() starts the image again
};

// The application's services and own command handler, for the process started as `launch`.
AppBuilder application(Launch launch);

// Fills an empty bridge: own commands, the builder's services, app information, shell queries.
void assemble(Bridge& bridge, const AppBuilder& builder, const Context& context, ShellParts shell);

}  // namespace zama::services
