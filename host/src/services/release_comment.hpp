#pragma once
// What a release's signature says it is. A release signs each package with the minisign trusted
// comment "version=<semver> platform=<platform key>" (single spaces; fields after these two are
// ignored), and minisign's global signature covers that comment, so a package signed for one
// version or platform cannot be offered as another: a signed older release served under a newer
// version number is refused.
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "services/feed.hpp"

namespace zama::services {

// Fails with bad_signature unless `trusted_comment` names the release's version (as a semantic
// version equal to the feed's) and one of this build's platform keys (`platforms`).
Status signed_as(std::string_view trusted_comment, const Release& release, const std::vector<std::string>& platforms);

}  // namespace zama::services
