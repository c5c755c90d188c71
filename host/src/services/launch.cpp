/*
 * Finds the file this process was started from and its arguments, checks that the file can still
 * be run, and replaces the process with it; relaunch expects a Launch filled by this_launch.
 */
#include "services/launch.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

namespace zama::services {

Launch this_launch(int argc, char** argv) {
    Launch launch;
    // Only an absolute APPIMAGE is taken; an unset, empty or relative value falls back to the
    // executable's own link, and a failed read leaves the path empty, which can_relaunch then
    // reports as not_found.
    if (const char* image = std::getenv("APPIMAGE"); image && *image == '/') {
        launch.image = image;
    } else {
        std::error_code ec;
        launch.image = std::filesystem::read_symlink("/proc/self/exe", ec);
    }
    for (int i = 0; i < argc; ++i) launch.args.emplace_back(argv[i]);
    return launch;
}

Status can_relaunch(const Launch& launch) {
    if (launch.image.empty() || access(launch.image.c_str(), X_OK) != 0) {
        return Error{ErrorCode::not_found,
                     "cannot restart: the application file " + launch.image.string() + " is missing or cannot be run"};
    }
    return Done{};
}

Error relaunch(const Launch& launch) {
    std::vector<char*> argv;
    for (const auto& a : launch.args) argv.push_back(const_cast<char*>(a.c_str()));
    if (argv.empty()) argv.push_back(const_cast<char*>(launch.image.c_str()));
    argv.push_back(nullptr);
    // Nothing this process opened goes on into the next one (a listening socket would keep
    // its port from it).
    close_range(3, ~0u, CLOSE_RANGE_CLOEXEC);
    execv(launch.image.c_str(), argv.data());
    return Error{ErrorCode::unavailable, "cannot restart " + launch.image.string() + ": " + std::strerror(errno)};
}

}  // namespace zama::services
