#pragma once
// Reading an update feed: the JSON file a release publishes beside its downloads, with the
// version, notes and publication time, and per platform the package's address and signature.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.hpp"
#include "services/semver.hpp"

namespace zama::services {

struct Release {
    std::string version;  // as the feed wrote it
    Version parsed;
    std::string notes;                // empty when the feed has none
    std::optional<std::string> date;  // the publication time as written, when given
    std::string url;                  // the package
    std::string signature;            // base64 of the package's minisign signature file
    std::string platform;             // the key of the feed's entry; empty for a feed without platforms
    nlohmann::json raw;               // the whole feed
};

// The platform keys this build answers to, best first: the operating system and processor
// with the package kind ("linux-x86_64-appimage"), then without it ("linux-x86_64").
std::vector<std::string> platform_keys(std::string_view os, std::string_view arch, std::string_view kind);

// `version` (or `name`), `notes`, `pub_date` and either `platforms` (the first of `platforms`
// present wins) or a top-level `url` and `signature`. Fails with bad_feed, saying what is
// wrong: larger or nested deeper than a message from the page may be, not a JSON object, no
// semantic version, a pub_date that is not RFC 3339, no entry for this platform, or an entry
// without url or signature. Other fields are ignored.
Result<Release> parse_feed(std::string_view text, const std::vector<std::string>& platforms);

// The feed's release when it is strictly newer than `current`, else nothing: an equal or older
// version is never offered. Fails as parse_feed does.
Result<std::optional<Release>> newer_release(std::string_view text, const std::vector<std::string>& platforms,
                                             const Version& current);

}  // namespace zama::services
