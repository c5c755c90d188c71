/*
 * Checks how parse_version splits a version into major, minor, patch, pre-release identifiers and
 * build text, and what it refuses. Also checks that compare orders versions by precedence, where
 * build metadata never counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/semver.hpp"

namespace {

using zama::services::compare;
using zama::services::parse_version;

TEST(Semver, ReadsTheThreePartsThePreReleaseAndTheBuild) {
    auto v = parse_version("10.20.30-rc.1.x-y+build.7");
    ASSERT_TRUE(v.ok()) << v.error().message;
    EXPECT_EQ(v->major, 10u);
    EXPECT_EQ(v->minor, 20u);
    EXPECT_EQ(v->patch, 30u);
    // Pre-release identifiers split on dots, and a hyphen inside one is kept.
    EXPECT_EQ(v->pre_release, (std::vector<std::string>{"rc", "1", "x-y"}));
    EXPECT_EQ(v->build, "build.7");
}

TEST(Semver, RefusesWhatIsNotASemanticVersion) {
    // Among the refusals are leading zeros in a number, empty identifiers, an empty build, an
    // underscore, and a 20-digit major too large to hold.
    for (const char* text :
         {"", "1", "1.0", "1.0.2.3", "v1.0.2", " 1.0.2", "1.0.2 ", "01.0.2", "1.00.2", "1.0.-2", "1.0.2-",
          "1.0.2-rc..1", "1.0.2-01", "1.0.2+", "1.0.2-rc+", "1.0.2-r_c", "1.a.2", "99999999999999999999.0.0"}) {
        auto v = parse_version(text);
        EXPECT_FALSE(v.ok()) << '"' << text << '"';
        if (!v.ok()) {
            EXPECT_NE(v.error().message.find("is not a semantic version"), std::string::npos);
        }
    }
}

// Each version is lower than the next one (the order from semver.org, then more).
TEST(Semver, OrdersByPrecedence) {
    // Numeric identifiers compare as numbers (beta.2 < beta.11) and rank below text (alpha.1 <
    // alpha.beta). More identifiers rank higher when the rest are equal (alpha < alpha.1), and a
    // pre-release ranks below its release.
    const std::vector<const char*> ascending = {"0.9.9",      "1.0.0-alpha",  "1.0.0-alpha.1", "1.0.0-alpha.beta",
                                                "1.0.0-beta", "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1",
                                                "1.0.0",      "1.0.2-rc.1",   "1.0.2",         "1.0.3-0",
                                                "1.0.3",      "1.0.10",       "1.1.0",         "2.0.0"};
    // Each neighbouring pair is compared both ways, so compare must give opposite signs, not
    // merely a negative value.
    for (std::size_t i = 0; i + 1 < ascending.size(); ++i) {
        const auto a = parse_version(ascending[i]).value();
        const auto b = parse_version(ascending[i + 1]).value();
        EXPECT_TRUE(compare(a, b) < 0) << ascending[i] << " < " << ascending[i + 1];
        EXPECT_TRUE(compare(b, a) > 0) << ascending[i + 1] << " > " << ascending[i];
    }
}

TEST(Semver, IgnoresBuildMetadataInPrecedence) {
    EXPECT_TRUE(compare(parse_version("1.0.2+a").value(), parse_version("1.0.2+b.9").value()) == 0);
    EXPECT_TRUE(compare(parse_version("1.0.2-rc.1+a").value(), parse_version("1.0.2-rc.1").value()) == 0);
}

}  // namespace
