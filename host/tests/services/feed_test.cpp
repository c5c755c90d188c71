/*
 * Feeds JSON update feeds to parse_feed and newer_release, using the Linux x86_64 AppImage
 * platform keys. It checks which package URL is chosen and that each refusal is a bad_feed error
 * whose message names the fault. It checks that size and nesting limits are applied before
 * parsing, and that only a strictly newer version is offered. is_rfc3339, the pub_date format
 * check, is tested on its own.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "services/feed.hpp"
#include "services/rfc3339.hpp"

namespace {

using nlohmann::json;
using zama::services::is_rfc3339;
using zama::services::newer_release;
using zama::services::parse_feed;
using zama::services::parse_version;
using zama::services::platform_keys;

// The keys run most specific first: the AppImage key, then the plain OS-and-architecture key.
const std::vector<std::string> kLinux = platform_keys("linux", "x86_64", "appimage");

TEST(Feed, PlatformKeysPutThePackageKindFirst) {
    EXPECT_EQ(kLinux, (std::vector<std::string>{"linux-x86_64-appimage", "linux-x86_64"}));
}

struct Case {
    const char* what;
    const char* feed;   // JSON; "sig" stands for a signature
    const char* url;    // the chosen package, or nullptr for an error
    const char* error;  // part of the error message
};

// Lets gtest name a failing parameter by its what text instead of dumping the raw fields.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

class FeedCase : public ::testing::TestWithParam<Case> {};

TEST_P(FeedCase, ChoosesThisPlatformsPackageOrSaysWhatIsWrong) {
    const Case& c = GetParam();
    auto r = parse_feed(c.feed, kLinux);
    if (c.url) {
        ASSERT_TRUE(r.ok()) << r.error().message;
        EXPECT_EQ(r->url, c.url);
        EXPECT_EQ(r->signature, "sig");
        // raw holds the whole parsed feed, including entries for other platforms.
        EXPECT_EQ(r->raw, json::parse(c.feed));
    } else {
        // The streamed message is only built when the assertion fails, which is when r holds a
        // release, so r->url is valid there.
        ASSERT_FALSE(r.ok()) << r->url;
        EXPECT_EQ(r.error().code, zama::ErrorCode::bad_feed);
        EXPECT_NE(r.error().message.find(c.error), std::string::npos) << r.error().message;
    }
}

// The AppImage key beats the plain key. A top-level url and signature serve when there are no
// platforms, and name can stand for version. An entry of another type for a foreign platform
// (darwin-aarch64: 1) does not matter.
const Case kFeeds[] = {
    {"the package kind wins",
     R"({"version": "1.0.3", "platforms": {"linux-x86_64": {"url": "plain", "signature": "sig"},
         "linux-x86_64-appimage": {"url": "image", "signature": "sig"}, "darwin-aarch64": 1}})",
     "image", nullptr},
    {"the plain key serves",
     R"({"version": "1.0.3", "platforms": {"linux-x86_64": {"url": "plain", "signature": "sig"}}})", "plain", nullptr},
    {"one platform at the top level", R"({"version": "1.0.3", "url": "top", "signature": "sig"})", "top", nullptr},
    {"name in place of version", R"({"name": "1.0.3", "url": "top", "signature": "sig"})", "top", nullptr},
    {"other platforms only",
     R"({"version": "1.0.3", "platforms": {"linux-aarch64": {"url": "a", "signature": "sig"},
         "windows-x86_64": {"url": "w", "signature": "sig"}}})",
     nullptr, "has no entry for linux-x86_64-appimage or linux-x86_64"},
    {"no url", R"({"version": "1.0.3", "platforms": {"linux-x86_64": {"signature": "sig"}}})", nullptr,
     "entry for linux-x86_64 has no url"},
    {"no signature at the top level", R"({"version": "1.0.3", "url": "top"})", nullptr,
     "has no platforms and no signature"},
    {"no version", R"({"notes": "x", "url": "top", "signature": "sig"})", nullptr, "has no version"},
    {"not semver", R"({"version": "v1.0.3", "url": "top", "signature": "sig"})", nullptr, "is not a semantic version"},
    {"a bad date", R"({"version": "1.0.3", "pub_date": "13 May 2026", "url": "top", "signature": "sig"})", nullptr,
     "pub_date \"13 May 2026\" is not an RFC 3339 date-time"},
    {"notes of another kind", R"({"version": "1.0.3", "notes": 3, "url": "top", "signature": "sig"})", nullptr,
     "notes is not text"},
    {"not an object", "[1, 2]", nullptr, "is not a JSON object"},
};

INSTANTIATE_TEST_SUITE_P(Feeds, FeedCase, ::testing::ValuesIn(kFeeds));

TEST(Feed, RefusesAFeedNestedOrSizedBeyondAMessagesLimitsBeforeParsingIt) {
    // 200 KB nested 100,000 deep: parsed, copied or shown, it would run the stack out.
    const std::string deep = R"({"version": "1.0.3", "url": "top", "signature": "sig", "x": )" +
                             std::string(100'000, '[') + std::string(100'000, ']') + "}";
    // The 100,000-deep value is refused by the depth limit rather than handed to a recursive
    // parser.
    auto refused = parse_feed(deep, kLinux);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, zama::ErrorCode::bad_feed);
    EXPECT_NE(refused.error().message.find("nested deeper than 64 levels"), std::string::npos)
        << refused.error().message;

    const std::string large =
        R"({"version": "1.0.3", "url": "top", "signature": "sig", "notes": ")" + std::string(1 << 20, 'x') + R"("})";
    auto big = parse_feed(large, kLinux);
    ASSERT_FALSE(big.ok());
    EXPECT_NE(big.error().message.find("larger than 1048576 bytes"), std::string::npos) << big.error().message;

    // Brackets inside text do not count, and 63 levels of value are fine.
    const std::string fine = R"({"version": "1.0.3", "url": "top", "signature": "sig", "notes": ")" +
                             std::string(1000, '[') + R"(", "x": )" + std::string(63, '[') + std::string(63, ']') + "}";
    EXPECT_TRUE(parse_feed(fine, kLinux).ok());
}

TEST(Feed, KeepsNotesAndDateAndRefusesText) {
    auto r = parse_feed(R"({"version":"1.0.3","notes":"Faster saves.\nFixes.","pub_date":"2026-05-13T08:30:00Z",
                            "url":"u","signature":"c2lnbmF0dXJl","extra":true})",
                        kLinux);
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(r->version, "1.0.3");
    EXPECT_EQ(r->notes, "Faster saves.\nFixes.");
    EXPECT_EQ(r->date, "2026-05-13T08:30:00Z");

    auto text = parse_feed("<html>not found</html>", kLinux);
    ASSERT_FALSE(text.ok());
    EXPECT_EQ(text.error().message, "the update feed is not JSON");
}

TEST(Feed, OffersOnlyAStrictlyNewerVersion) {
    const auto current = parse_version("1.0.2").value();
    const auto offered = [&](const char* version) {
        const json feed = {{"version", version}, {"url", "u"}, {"signature", "c2lnbmF0dXJl"}};
        // A valid feed that is not newer still yields ok, with an empty optional, so every call
        // must succeed and has_value gives the answer.
        auto r = newer_release(feed.dump(), kLinux, current);
        EXPECT_TRUE(r.ok()) << r.error().message;
        return r.ok() && r->has_value();
    };
    EXPECT_TRUE(offered("1.0.3"));
    // 1.0.3-beta.1 ranks below 1.0.3 but above 1.0.2, because the patch number is compared before
    // any pre-release.
    EXPECT_TRUE(offered("1.0.3-beta.1"));
    EXPECT_TRUE(offered("2.0.0"));
    EXPECT_FALSE(offered("1.0.2"));
    // Build metadata does not count, so 1.0.2+rebuilt equals the current version; a pre-release of
    // 1.0.2 ranks below 1.0.2 itself.
    EXPECT_FALSE(offered("1.0.2+rebuilt"));
    EXPECT_FALSE(offered("1.0.2-rc.1"));
    EXPECT_FALSE(offered("1.0.1"));

    // A broken feed stays a bad_feed error rather than turning into "no update".
    auto broken = newer_release(R"({"version":"1.0.3","platforms":{}})", kLinux, current);
    ASSERT_FALSE(broken.ok());
    EXPECT_EQ(broken.error().code, zama::ErrorCode::bad_feed);
}

TEST(Rfc3339, AcceptsTheRfcFormsAndRefusesTheRest) {
    // Lowercase t and z, a space for T, fractional seconds, a numeric offset, a leap day and a
    // 60th second are all accepted.
    for (const char* ok : {"2026-05-13T08:30:00Z", "2026-05-13t08:30:00z", "2026-05-13 08:30:00+02:00",
                           "2026-05-13T08:30:00.123456-05:30", "2024-02-29T00:00:00Z", "2016-12-31T23:59:60Z"}) {
        EXPECT_TRUE(is_rfc3339(ok)) << ok;
    }
    // Refused: a date alone, no seconds, no offset, month 13, February 29 in 2025 and in 2100 (a
    // century year not divisible by 400), April 31, hour 24, minute 60, an empty fraction, an
    // offset without a colon, trailing text, a wrong separator and an HTTP date.
    for (const char* bad :
         {"", "2026-05-13", "2026-05-13T08:30Z", "2026-05-13T08:30:00", "2026-13-01T00:00:00Z", "2025-02-29T00:00:00Z",
          "2100-02-29T00:00:00Z", "2026-04-31T00:00:00Z", "2026-05-13T24:00:00Z", "2026-05-13T08:60:00Z",
          "2026-05-13T08:30:00.Z", "2026-05-13T08:30:00+0200", "2026-05-13T08:30:00+02:00x", "2026-05-13X08:30:00Z",
          "Wed, 13 May 2026 08:30:00 GMT"}) {
        EXPECT_FALSE(is_rfc3339(bad)) << bad;
    }
}

}  // namespace
