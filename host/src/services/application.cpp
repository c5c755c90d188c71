#include "services/application.hpp"

#include "core/commands.hpp"
#include "services/app_info.hpp"
#include "services/opener.hpp"
#include "services/process_service.hpp"
#include "services/updater.hpp"

namespace zama::services {

AppBuilder application() {
    AppBuilder builder;
    builder.services.push_back([](const Context&, const EventSink&) { return process(); });
    builder.services.push_back([](const Context& c, const EventSink& events) { return updater(c.updater, events); });
    builder.services.push_back([](const Context&, const EventSink&) { return opener(); });
    builder.commands = add_own_commands;
    return builder;
}

void assemble(Bridge& bridge, const AppBuilder& builder, const Context& context, ShellParts shell) {
    if (builder.commands) builder.commands(bridge);
    for (const auto& make : builder.services) bridge.add_service(make(context, shell.events));
    bridge.add_service(app_info(context.identity, std::move(shell.shell_version)));
    for (auto& query : shell.queries) bridge.add_service(std::move(query));
}

}  // namespace zama::services
