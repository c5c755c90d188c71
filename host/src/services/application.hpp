#pragma once
// What the page can call, assembled in the order run() registers it: the program's own
// commands, the plug-in services (process, updater, opener), the application information,
// then the shell's window and web-view queries.
#include <functional>
#include <string>
#include <vector>

#include "core/bridge.hpp"
#include "core/context.hpp"

namespace zama::services {

// Services are registered before the context exists and built once it does, when the shell
// can also hand them the page's channel.
using ServiceFactory = std::function<Service(const Context& context, const EventSink& events)>;

struct AppBuilder {
    std::vector<ServiceFactory> services;  // in registration order
    std::function<void(Bridge&)> commands;
};

// The application's services and own command handler.
AppBuilder application();

// What the running shell lends: the page's channel, the web engine's version and its own
// queries of the window and the web view.
struct ShellParts {
    EventSink events;
    std::string shell_version;
    std::vector<Service> queries;
};

// Fills an empty bridge: own commands, the builder's services, app information, shell queries.
void assemble(Bridge& bridge, const AppBuilder& builder, const Context& context, ShellParts shell);

}  // namespace zama::services
