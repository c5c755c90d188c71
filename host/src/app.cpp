#include "app.hpp"

#include <cstdio>
#include <exception>

#include "assets/asset_table.hpp"
#include "core/worker.hpp"
#include "services/application.hpp"
#include "services/launch.hpp"
#include "services/renderer.hpp"
#include "services/single_instance.hpp"
#include "shell/shell.hpp"
#include "shell/web_context.hpp"

namespace zama {

namespace {
int shell_failure(const char* why) {
    std::fprintf(stderr, "ZAMA CBT: the window shell failed: %s\n", why);
    return 1;
}
}  // namespace

int run(int argc, char** argv) {
    // Read first: an update may replace the executable's file while this process runs.
    const services::AppBuilder builder = services::application(services::this_launch(argc, argv));
    // Before any thread or WebKit starts: the choice is partly an environment variable.
    services::prepare_renderer();

    auto context = build_context_on_worker(assets::embedded());
    if (!context) return report_context_failure(context.error());

    // One instance per data folder: two windows would both rewrite the same stored answers.
    auto instance = services::claim_instance(shell::user_data_dir(*context));
    if (!instance) {
        std::fprintf(stderr, "ZAMA CBT: %s\n", instance.error().message.c_str());
        if (instance.error().code == ErrorCode::busy) return 0;
        if (instance.error().code == ErrorCode::unavailable) return 1;
        // A folder that cannot be made or locked: the page's storage cannot be written there
        // either, which the page survives; starting anyway keeps the student able to sit.
    }
    try {
        auto status = shell::run(*context, builder, argc, argv, instance ? instance->listen_fd() : -1);
        if (!status) return shell_failure(status.error().message.c_str());
        if (builder.restart->load()) {  // the window has closed; the page asked for the installed version
            const Error failed = services::relaunch(builder.launch);
            std::fprintf(stderr, "ZAMA CBT: %s\n", failed.message.c_str());
            return 1;
        }
        return *status;
    } catch (const std::exception& e) {  // what only a bug or exhausted memory throws
        return shell_failure(e.what());
    }
}

}  // namespace zama
