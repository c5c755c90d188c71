/*
 * Defines kBuildInfo from build macros. ZAMA_VERSION is required, the updater endpoint and key
 * default to empty, and any non-zero ZAMA_SELF_UPDATE, including the default 1, turns self-update
 * on.
 */
#include "core/build_info.hpp"

#ifndef ZAMA_VERSION
#error "ZAMA_VERSION must be defined by the build"
#endif
#ifndef ZAMA_UPDATER_ENDPOINT
#define ZAMA_UPDATER_ENDPOINT ""
#endif
#ifndef ZAMA_UPDATER_PUBKEY
#define ZAMA_UPDATER_PUBKEY ""
#endif
#ifndef ZAMA_SELF_UPDATE
#define ZAMA_SELF_UPDATE 1
#endif

namespace zama {

const BuildInfo kBuildInfo{ZAMA_VERSION, ZAMA_UPDATER_ENDPOINT, ZAMA_UPDATER_PUBKEY, ZAMA_SELF_UPDATE != 0};

}  // namespace zama
