/*
 * Checks the Result-returning build_context. A table with index.html must yield the main window
 * settings and an identity whose version equals expected_version. It must also give the icon size,
 * the start URL and grants bound to window main at the app origin. Building on the worker without
 * index.html gives bad_configuration. report_context_failure turns that into status 101 and a
 * one-line stderr message with a fixed prefix. An unavailable error is printed alone in its own
 * words, also with 101. A successful worker build points at the very table it was given.
 */
#include <gtest/gtest.h>

#include "core/context.hpp"
#include "core/worker.hpp"
#include "expected_version.hpp"
#include "table_fixture.hpp"

namespace {

TEST(Context, HoldsTheWindowAndIdentity) {
    auto t = zama::testing::build({{"/index.html", "<div id=root></div>"}});
    auto built = zama::build_context(*t->table);
    // Asserting first keeps *built from being read when building failed.
    ASSERT_TRUE(built.ok()) << built.error().message;
    const zama::Context& c = *built;
    EXPECT_EQ(c.window.label, "main");
    EXPECT_EQ(c.window.title, "ZAMA CBT");
    EXPECT_EQ(c.window.width, 1200);
    EXPECT_EQ(c.window.height, 800);
    EXPECT_TRUE(c.window.fullscreen);
    EXPECT_TRUE(c.window.maximized);
    EXPECT_FALSE(c.window.resizable);
    EXPECT_FALSE(c.window.developer_tools);
    EXPECT_FALSE(c.security.add_content_security_policy);
    // Comparing with the configured version rather than a literal lets builds made as another
    // version pass.
    EXPECT_EQ(c.identity.version, zama::testing::expected_version());  // package.json's
    EXPECT_EQ(c.identity.identifier, "velmo.tutovakivra.cbt");
    EXPECT_EQ(c.icon.rgba.size(), 4096u);
    EXPECT_EQ(c.start_url, "app://localhost/");
    EXPECT_EQ(c.grants.window_label, "main");
    EXPECT_EQ(c.grants.origin, "app://localhost");
}

TEST(Context, BuildingOnTheWorkerFailsWithStatus101WithoutTheSkeleton) {
    auto t = zama::testing::build({{"/robots.txt", "User-agent: *"}});
    auto c = zama::build_context_on_worker(*t->table);
    ASSERT_FALSE(c.ok());
    EXPECT_EQ(c.error().code, zama::ErrorCode::bad_configuration);
    testing::internal::CaptureStderr();
    // Only the report is captured, so the stderr text checked is exactly what
    // report_context_failure prints.
    const int status = zama::report_context_failure(c.error());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 101);
    EXPECT_EQ(err, "ZAMA CBT: cannot build the application context: the embedded asset table has no index.html\n");

    auto good = zama::testing::build({{"/index.html", "x"}});
    auto built = zama::build_context_on_worker(*good->table);
    ASSERT_TRUE(built.ok()) << built.error().message;
    // Pointer equality shows that the context keeps the address of the table it was given.
    EXPECT_EQ(built->assets, good->table.get());
}

TEST(Context, AMissingWorkerThreadIsReportedInItsOwnWords) {
    testing::internal::CaptureStderr();
    // For an unavailable error the message is printed with no prefix, unlike the bad_configuration
    // case above.
    const int status =
        zama::report_context_failure({zama::ErrorCode::unavailable, "unable to create thread with 8MiB stack"});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "unable to create thread with 8MiB stack\n");
    EXPECT_EQ(status, 101);
}

}  // namespace
