#pragma once
// How this process was started, and starting it again: the image file an update replaces and
// a restart runs, and the arguments it was given.
#include <filesystem>
#include <string>
#include <vector>

#include "base/result.hpp"

namespace zama::services {

struct Launch {
    std::filesystem::path image;
    std::vector<std::string> args;  // argv, its first entry included
};

// Read at start, before an update can replace the file: an AppImage launcher's APPIMAGE when
// set, else this executable.
Launch this_launch(int argc, char** argv);

// Whether the image can be started again (it exists and may be run); not_found otherwise.
Status can_relaunch(const Launch& launch);

// Replaces this process with the image, given the same arguments; returns only on failure.
Error relaunch(const Launch& launch);

}  // namespace zama::services
