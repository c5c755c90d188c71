#pragma once
// The update service. "plugin:updater|check" reads the feed and offers a strictly newer
// release; "plugin:updater|download_and_install" downloads it with "Started", "Progress" and
// "Finished" on the page's channel, verifies its minisign signature against the configured key
// and only then puts it in place of the application's image. Network and file work runs on
// the service's own threads; answers and events reach the page through the main loop, in order.
// A build without a key (an ordinary development build) has no update check at all: it says so
// once when the service is made, asks no feed, offers nothing and refuses to install. A build
// that does not update itself (a system package, updated by its package manager) never offers
// anything either. A key that is there but unreadable refuses every check with its reason.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/bridge.hpp"
#include "core/context.hpp"
#include "services/http_client.hpp"

namespace zama::services {

struct UpdaterSetup {
    UpdaterConfig config;
    std::string current_version;
    std::vector<std::string> platforms;  // feed keys, best first
    std::filesystem::path image;         // the file an update replaces
};

// The feed keys of this build: "linux-<processor>-appimage", then "linux-<processor>".
std::vector<std::string> this_platform();

// Threads still running when the service goes are cancelled and waited for.
Service updater(UpdaterSetup setup, std::shared_ptr<Fetcher> fetcher, Post post, EventSink events);

}  // namespace zama::services
