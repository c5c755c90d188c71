#pragma once
// What one build of the program differs in: its version and its update settings. Defined in
// build_info.cpp, which each executable compiles with its own settings, so a second version of
// the program costs one small file and a link, not a rebuild.
namespace zama {

struct BuildInfo {
    const char* version;
    const char* updater_endpoint;
    const char* updater_public_key;  // base64 of a minisign public-key file; empty refuses updates
    bool self_update;                // off in a system package, which its package manager updates
};

extern const BuildInfo kBuildInfo;

}  // namespace zama
