/*
 * Checks origin_of, which keeps only the scheme, host and port of a URI and gives an empty string
 * for one with no authority. It also checks navigation_allowed, which for kAppOrigin admits URIs
 * at that exact origin and about:blank. Other hosts, look-alike host names, file URIs, a bare word
 * and the empty string are refused.
 */
#include <gtest/gtest.h>

#include "core/origin.hpp"

namespace {

TEST(Origin, SchemeHostAndPortOnly) {
    EXPECT_EQ(zama::origin_of("app://localhost/exam?x=1"), "app://localhost");
    EXPECT_EQ(zama::origin_of("http://localhost:3001/"), "http://localhost:3001");
    EXPECT_EQ(zama::origin_of("app://localhost"), "app://localhost");
    EXPECT_EQ(zama::origin_of("about:blank"), "");
}

struct Navigation {
    const char* uri;
    bool allowed;
};

void PrintTo(const Navigation& n, std::ostream* os) {
    *os << '"' << n.uri << '"';
}

class NavigationPolicy : public ::testing::TestWithParam<Navigation> {};

TEST_P(NavigationPolicy, OnlyTheAppOriginAndAboutPages) {
    // Each URI is judged against kAppOrigin, and the result must match the row's allowed flag.
    EXPECT_EQ(zama::navigation_allowed(zama::kAppOrigin, GetParam().uri), GetParam().allowed);
}

INSTANTIATE_TEST_SUITE_P(
    Uris, NavigationPolicy,
    ::testing::Values(Navigation{"app://localhost/", true}, Navigation{"app://localhost/exam?x=1#q2", true},
                      Navigation{"about:blank", true},
                      // another site, a look-alike host, a dropped file, a bare word
                      Navigation{"http://127.0.0.1:9/elsewhere", false}, Navigation{"https://example.com/", false},
                      Navigation{"app://localhost.example.com/", false}, Navigation{"app://other/", false},
                      Navigation{"file:///home/student/answers.pdf", false}, Navigation{"localhost", false},
                      Navigation{"", false}));

}  // namespace
