/*
 * application gathers the service factories, the own-command hook, the launch and a shared restart
 * flag into an AppBuilder. assemble later calls these with the built context and the shell's parts
 * to fill a bridge, and the order of its additions fixes the order in which services reach the
 * bridge.
 */
#include "services/application.hpp"

#include <memory>

#include "core/commands.hpp"
#include "services/app_info.hpp"
#include "services/http_client.hpp"
#include "services/opener.hpp"
#include "services/updater.hpp"

namespace zama::services {

AppBuilder application(Launch launch) {
    AppBuilder builder;
    builder.launch = std::move(launch);
    builder.restart = std::make_shared<std::atomic<bool>>(false);
    builder.services.push_back(
        [launch = builder.launch, restart = builder.restart](const Context&, const ShellParts& shell) {
            return process(launch, restart, shell.close_window);
        });
    builder.services.push_back([image = builder.launch.image](const Context& c, const ShellParts& shell) {
        return updater({c.updater, c.identity.version, this_platform(), image}, std::make_shared<HttpClient>(),
                       shell.post, shell.events);
    });
    builder.services.push_back([](const Context&, const ShellParts&) { return opener(); });
    builder.commands = add_own_commands;
    return builder;
}

void assemble(Bridge& bridge, const AppBuilder& builder, const Context& context, ShellParts shell) {
    if (builder.commands) builder.commands(bridge);
    for (const auto& make : builder.services) bridge.add_service(make(context, shell));
    bridge.add_service(app_info(context.identity, std::move(shell.shell_version)));
    for (auto& query : shell.queries) bridge.add_service(std::move(query));
}

}  // namespace zama::services
