#include "app.hpp"

#include <cstdio>
#include <exception>
#include <optional>

#include "commands.hpp"
#include "services/services.hpp"
#include "shell/shell.hpp"

namespace zama {

int run(int argc, char** argv) {
    AppBuilder builder;
    builder.services.push_back([](const Context&, const EventSink&) { return services::process(); });
    builder.services.push_back(
        [](const Context& c, const EventSink& events) { return services::updater(c.updater, events); });
    builder.services.push_back([](const Context&, const EventSink&) { return services::opener(); });
    builder.commands = add_own_commands;

    int status = 0;
    auto context = build_context_on_worker(assets::embedded(), &status);
    if (!context) return status;

    try {
        return shell::run(*context, builder, argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ZAMA CBT: the window shell failed: %s\n", e.what());
        return 1;
    }
}

}  // namespace zama
