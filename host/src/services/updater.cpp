#include "services/updater.hpp"

namespace zama::services {

// The feed address and public key are kept for the update commands; until they land, every
// updater command answers "not supported" (the page then shows no update).
Service updater(const UpdaterConfig& config, EventSink events) {
    (void)config;
    (void)events;
    return Service{"updater", {}};
}

}  // namespace zama::services
