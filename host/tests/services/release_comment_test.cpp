/*
 * Runs signed_as over trusted comments for a 1.0.3 release, using the Linux x86_64 AppImage
 * platform keys. The cases accept a comment that begins with version=, has one space, then
 * platform=, with a version of equal precedence and a platform that is exactly one of the keys.
 * Each refusal is a bad_signature error.
 */
#include <gtest/gtest.h>

#include <string>

#include "services/feed.hpp"
#include "services/release_comment.hpp"

namespace {

using zama::services::platform_keys;
using zama::services::Release;
using zama::services::signed_as;

struct Case {
    const char* comment;
    const char* error;  // part of the refusal, or nullptr when it names this release
};

TEST(ReleaseComment, NamesTheOfferedVersionAndThisPlatformOrIsRefused) {
    Release release;
    release.version = "1.0.3";
    // parsed must hold the same version as the text, since matching goes by precedence:
    // 1.0.3+build.7 passes and 1.0.3-rc.1 does not.
    release.parsed = *zama::services::parse_version("1.0.3");
    const auto platforms = platform_keys("linux", "x86_64", "appimage");
    // Either platform key serves, and fields after the platform are allowed. linux-x86_64x shows
    // the key must match whole, not as a prefix.
    const Case cases[] = {
        {"version=1.0.3 platform=linux-x86_64", nullptr},
        {"version=1.0.3 platform=linux-x86_64-appimage", nullptr},
        {"version=1.0.3 platform=linux-x86_64 timestamp:1797132803\tfile:zama-cbt", nullptr},
        {"version=1.0.3+build.7 platform=linux-x86_64", nullptr},
        {"version=1.0.2 platform=linux-x86_64", "is for version 1.0.2, not 1.0.3"},
        {"version=1.0.3-rc.1 platform=linux-x86_64", "is for version 1.0.3-rc.1, not 1.0.3"},
        {"version=1.0.3 platform=linux-aarch64", "is for the platform linux-aarch64"},
        {"version=1.0.3 platform=linux-x86_64x", "is for the platform linux-x86_64x"},
        {"platform=linux-x86_64 version=1.0.3", "does not say which version"},
        {"version=1.0.3  platform=linux-x86_64", "does not say which version"},
        {"version=1.0.3", "does not say which version"},
        {"zama-cbt test package", "does not say which version"},
        {"", "does not say which version"},
    };
    for (const auto& c : cases) {
        const auto r = signed_as(c.comment, release, platforms);
        if (!c.error) {
            EXPECT_TRUE(r.ok()) << c.comment << ": " << r.error().message;
            continue;
        }
        ASSERT_FALSE(r.ok()) << c.comment;
        EXPECT_EQ(r.error().code, zama::ErrorCode::bad_signature) << c.comment;
        EXPECT_NE(r.error().message.find(c.error), std::string::npos) << c.comment << ": " << r.error().message;
    }
}

}  // namespace
