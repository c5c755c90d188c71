/*
 * Tests how request paths map to asset keys. A trailing slash is dropped once and escapes are
 * decoded. A missing key falls back in turn to path.html, path/index.html and the index.html
 * skeleton, with one debug line per fallback. serve adds decompression and the content type.
 */
#include <gtest/gtest.h>

#include "assets/resolve.hpp"
#include "table_fixture.hpp"

using zama::assets::percent_decode;
using zama::assets::resolve_key;

namespace {

// Built on first use and shared by every test here, so all cases resolve against the same five
// entries.
const auto& site() {
    static auto t = zama::testing::build({
        {"/index.html", "<!doctype html><div id=root></div>"},
        {"/static/js/main.1a2b3c4d.js", "console.log(1)"},
        {"/about.html", "<p>about</p>"},
        {"/docs/index.html", "<p>docs</p>"},
        {"/static/media/a b.png", "\x89PNG\r\n\x1a\n...."},
    });
    return *t->table;
}

struct Case {
    const char* request;
    const char* key;
    int fallbacks;  // debug lines written before the answer was found
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << '"' << c.request << '"';
}

class Resolve : public ::testing::TestWithParam<Case> {};

TEST_P(Resolve, FindsTheKeyThroughTheFallbacks) {
    std::vector<std::string> log;
    auto key = resolve_key(site(), GetParam().request, [&](const std::string& line) { log.push_back(line); });
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(*key, GetParam().key);
    EXPECT_EQ(static_cast<int>(log.size()), GetParam().fallbacks);
}

INSTANTIATE_TEST_SUITE_P(Paths, Resolve,
                         ::testing::Values(Case{"", "index.html", 0}, Case{"/", "index.html", 0},
                                           Case{"/static/js/main.1a2b3c4d.js", "static/js/main.1a2b3c4d.js", 0},
                                           Case{"/static/js/main.1a2b3c4d.js/", "static/js/main.1a2b3c4d.js", 0},
                                           Case{"/static/media/a%20b.png", "static/media/a b.png", 0},
                                           Case{"/about", "about.html", 1}, Case{"/docs/", "docs/index.html", 2},
                                           Case{"/exam", "index.html", 3}, Case{"/dashboard/", "index.html", 3},
                                           Case{"/my-results/5f1c0a", "index.html", 3},
                                           Case{"/static/js/missing.deadbeef.js", "index.html", 3}));

TEST(Resolve, WritesTheThreeFallbackLinesWithThePath) {
    std::vector<std::string> log;
    resolve_key(site(), "/exam", [&](const std::string& line) { log.push_back(line); });
    EXPECT_EQ(log, (std::vector<std::string>{"Asset `exam` not found; fallback to exam.html",
                                             "Asset `exam` not found; fallback to exam/index.html",
                                             "Asset `exam` not found; fallback to index.html"}));
}

TEST(Resolve, OnlyOneTrailingSlashIsDropped) {
    // "/docs//" becomes "docs/" which is not a key; the fallbacks then end at the skeleton.
    EXPECT_EQ(resolve_key(site(), "/docs//"), std::optional<std::string>("index.html"));
}

// With no index.html nothing catches unknown paths: resolve_key answers nothing, and serve turns
// that into a not_found error.
TEST(Resolve, FailsOnlyWhenTheSkeletonIsMissing) {
    auto t = zama::testing::build({{"/robots.txt", "User-agent: *"}});
    EXPECT_FALSE(resolve_key(*t->table, "/exam").has_value());
    auto served = zama::assets::serve(*t->table, "/exam");
    ASSERT_FALSE(served.ok());
    EXPECT_EQ(served.error().code, zama::ErrorCode::not_found);
    EXPECT_NE(served.error().message.find("asset not found"), std::string::npos);
}

// Broken escapes stay as written: a lone % at the end, non-hex digits, and a % with only one digit
// are all copied through unchanged.
TEST(PercentDecode, DecodesEscapesAndKeepsBrokenOnes) {
    EXPECT_EQ(percent_decode("a%20b%2Fc"), "a b/c");
    EXPECT_EQ(percent_decode("%e2%9c%93"), "\xe2\x9c\x93");
    EXPECT_EQ(percent_decode("100%"), "100%");
    EXPECT_EQ(percent_decode("%zz%4"), "%zz%4");
    EXPECT_EQ(percent_decode("%2"), "%2");
}

// "/exam" has no key of its own, so serve delivers the skeleton, and the type is that of
// index.html, not of the requested path.
TEST(Serve, DecompressesTheResolvedEntryWithItsType) {
    auto served = zama::assets::serve(site(), "/exam");
    ASSERT_TRUE(served.ok()) << served.error().message;
    EXPECT_EQ(served->key, "index.html");
    EXPECT_EQ(served->content_type, "text/html");
    EXPECT_EQ(std::string(served->body.begin(), served->body.end()), "<!doctype html><div id=root></div>");
}

// Every data byte is flipped, so the resolved index.html cannot be decompressed. serve must report
// damaged with the key rather than hand back a body.
TEST(Serve, ADamagedEntryIsAnErrorNotABody) {
    auto t = zama::testing::build({{"/index.html", "<!doctype html><div id=root></div>"}});
    for (auto& byte : t->generated.data) byte ^= 0x5a;
    auto served = zama::assets::serve(*t->table, "/");
    ASSERT_FALSE(served.ok());
    EXPECT_EQ(served.error().code, zama::ErrorCode::damaged);
    EXPECT_EQ(served.error().message, "asset damaged: index.html");
}

}  // namespace
