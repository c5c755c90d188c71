/*
 * Reads the version and platform fields from a signature's trusted comment and compares them with
 * the release being installed and this build's platform keys.
 */
#include "services/release_comment.hpp"

#include <algorithm>
#include <optional>

#include "services/semver.hpp"

namespace zama::services {

namespace {
constexpr std::string_view kVersion = "version=";
constexpr std::string_view kPlatform = "platform=";

Error refused(const std::string& why) {
    return {ErrorCode::bad_signature, "the update's signature " + why};
}

// The text of the field at the front of `rest` when it starts with `name`, and `rest` moved past it.
std::optional<std::string_view> take_field(std::string_view& rest, std::string_view name) {
    // Example: with rest "version=1.2.0 platform=p extra", taking version gives "1.2.0" and leaves
    // "platform=p extra"; taking platform then gives "p". A field with no space after it takes the
    // rest of the text and leaves rest empty.
    if (!rest.starts_with(name)) return std::nullopt;
    const auto end = rest.find(' ');
    const std::string_view field = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return field.substr(name.size());
}
}  // namespace

Status signed_as(std::string_view trusted_comment, const Release& release, const std::vector<std::string>& platforms) {
    std::string_view rest = trusted_comment;
    const auto version = take_field(rest, kVersion);
    const auto platform = version ? take_field(rest, kPlatform) : std::nullopt;
    if (!version || !platform) {
        return refused("does not say which version and platform it is for (its trusted comment must read \"" +
                       std::string(kVersion) + "<version> " + std::string(kPlatform) + "<platform>\")");
    }
    const auto parsed = parse_version(*version);
    // Versions compare by precedence, which ignores build metadata, so a comment saying 1.2.0+x
    // matches a feed's 1.2.0.
    if (!parsed || compare(*parsed, release.parsed) != 0) {
        return refused("is for version " + std::string(*version) + ", not " + release.version);
    }
    if (std::find(platforms.begin(), platforms.end(), *platform) == platforms.end()) {
        return refused("is for the platform " + std::string(*platform) + ", not this one");
    }
    return Done{};
}

}  // namespace zama::services
