#include "app.hpp"

#include <cstdio>
#include <exception>

#include "assets/asset_table.hpp"
#include "core/worker.hpp"
#include "services/application.hpp"
#include "shell/shell.hpp"

namespace zama {

namespace {
int shell_failure(const char* why) {
    std::fprintf(stderr, "ZAMA CBT: the window shell failed: %s\n", why);
    return 1;
}
}  // namespace

int run(int argc, char** argv) {
    const services::AppBuilder builder = services::application();

    auto context = build_context_on_worker(assets::embedded());
    if (!context) return report_context_failure(context.error());

    try {
        auto status = shell::run(*context, builder, argc, argv);
        return status ? *status : shell_failure(status.error().message.c_str());
    } catch (const std::exception& e) {  // what only a bug or exhausted memory throws
        return shell_failure(e.what());
    }
}

}  // namespace zama
