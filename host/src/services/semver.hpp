#pragma once
// Semantic versions (semver.org 2.0.0): MAJOR.MINOR.PATCH, an optional pre-release after "-"
// and optional build metadata after "+". Precedence ignores the build metadata.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace zama::services {

struct Version {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<std::string> pre_release;  // dot-separated identifiers, empty for a release
    std::string build;
};

// Fails with invalid_argument, naming the text, when it is not a semantic version.
Result<Version> parse_version(std::string_view text);

// Precedence: a pre-release comes before its release; pre-release identifiers compare one by
// one, numbers numerically and below words, words in ASCII order, and a shorter list first.
std::strong_ordering compare(const Version& a, const Version& b);

}  // namespace zama::services
