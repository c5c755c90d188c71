/*
 * Builds a bridge the way the shell does, then calls commands through the harness's call(). It
 * checks which services are registered, their order, and what the greet and app-information
 * commands answer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge_harness.hpp"
#include "expected_version.hpp"
#include "services/application.hpp"

namespace {

using nlohmann::json;

// The bridge exactly as run() has the shell fill it, with stand-ins for the shell's own
// window and web-view queries.
struct Assembled {
    zama::Bridge bridge{zama::testing::skeleton_context().grants};

    Assembled() {
        // The "2.50.6" here is the shell version that plugin:app|shell_version must echo, and the
        // window and webview services stand in for the shell's own.
        zama::services::assemble(bridge, zama::services::application({}), zama::testing::skeleton_context(),
                                 {{}, {}, {}, "2.50.6", {zama::Service{"window", {}}, zama::Service{"webview", {}}}});
    }
};

TEST(Application, RegistersTheServicesInStartUpOrderAndAnswersGreet) {
    Assembled app;
    // The shell's two services come after the four the application registers itself.
    EXPECT_EQ(app.bridge.service_order(),
              (std::vector<std::string>{"process", "updater", "opener", "app", "window", "webview"}));

    auto hello = zama::testing::call(app.bridge, json{{"command", "greet"}, {"args", {{"name", "Ada"}}}});
    ASSERT_TRUE(hello.ok) << hello.error;
    // rfind at position 0 is a prefix test: the greeting must start with "Hello, Ada!" and may go
    // on after it.
    EXPECT_EQ(hello.value.get<std::string>().rfind("Hello, Ada!", 0), 0u) << hello.value;
}

TEST(Application, AppInformationComesFromTheIdentityAndTheShell) {
    Assembled app;
    auto value = [&](const char* command) { return zama::testing::call(app.bridge, json{{"command", command}}).value; };
    EXPECT_EQ(value("plugin:app|version"), zama::testing::expected_version());  // package.json's
    EXPECT_EQ(value("plugin:app|name"), "ZAMA CBT");
    EXPECT_EQ(value("plugin:app|identifier"), "velmo.tutovakivra.cbt");
    EXPECT_EQ(value("plugin:app|shell_version"), "2.50.6");
    EXPECT_EQ(value("plugin:app|supports_multiple_windows"), false);
}

}  // namespace
