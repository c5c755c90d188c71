/*
 * Checks that the context built from an embedded asset table has fixed values for the main window,
 * identity, icon size, start URL and grant origin. It also checks that building on the worker with
 * no index.html returns no value, sets status 101 and names the file on stderr. A last test checks
 * that origin_of keeps only the scheme, host and port of a URI.
 */
#include <gtest/gtest.h>

#include "app.hpp"
#include "context.hpp"
#include "table_fixture.hpp"

namespace {

TEST(Context, HoldsTheWindowAndIdentity) {
    auto t = zama::testing::build({{"/index.html", "<div id=root></div>"}});
    // build_context returns the Context itself, so this test has no failure path to check for a
    // table with index.html.
    zama::Context c = zama::build_context(*t->table);
    EXPECT_EQ(c.window.label, "main");
    EXPECT_EQ(c.window.title, "ZAMA CBT");
    EXPECT_EQ(c.window.width, 1200);
    EXPECT_EQ(c.window.height, 800);
    EXPECT_TRUE(c.window.fullscreen);
    EXPECT_TRUE(c.window.maximized);
    EXPECT_FALSE(c.window.resizable);
    EXPECT_FALSE(c.window.developer_tools);
    EXPECT_FALSE(c.security.add_content_security_policy);
    EXPECT_EQ(c.identity.version, "1.0.2");
    EXPECT_EQ(c.identity.identifier, "velmo.tutovakivra.cbt");
    // Only the byte count of the icon's RGBA data is pinned, not its pixels.
    EXPECT_EQ(c.icon.rgba.size(), 4096u);
    EXPECT_EQ(c.start_url, "app://localhost/");
    EXPECT_EQ(c.grants.origin, "app://localhost");
}

TEST(Context, BuildingOnTheWorkerFailsWithStatus101WithoutTheSkeleton) {
    auto t = zama::testing::build({{"/robots.txt", "User-agent: *"}});
    int status = 0;
    testing::internal::CaptureStderr();
    // The status goes out through the pointer and the context comes back as an optional, so a
    // failure shows up in both.
    auto c = zama::build_context_on_worker(*t->table, &status);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(c.has_value());
    EXPECT_EQ(status, 101);
    EXPECT_NE(err.find("index.html"), std::string::npos) << err;

    // A table holding only index.html is enough, even with placeholder content, and the status
    // stays 0 on success.
    auto good = zama::testing::build({{"/index.html", "x"}});
    status = 0;
    EXPECT_TRUE(zama::build_context_on_worker(*good->table, &status).has_value());
    EXPECT_EQ(status, 0);
}

TEST(Origin, SchemeHostAndPortOnly) {
    EXPECT_EQ(zama::origin_of("app://localhost/exam?x=1"), "app://localhost");
    EXPECT_EQ(zama::origin_of("http://localhost:3001/"), "http://localhost:3001");
    EXPECT_EQ(zama::origin_of("app://localhost"), "app://localhost");
    // A URI with no "//" authority part has no origin, so the result is empty.
    EXPECT_EQ(zama::origin_of("about:blank"), "");
}

}  // namespace
