/*
 * Builds the process service from a Launch and calls its restart command directly. When the image
 * can be run, restart replies once, sets the shared request flag and calls the close callback
 * once. When it cannot, it does neither. this_launch is checked for taking the image from
 * /proc/self/exe or from APPIMAGE.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "bridge_harness.hpp"
#include "services/launch.hpp"
#include "services/process_service.hpp"

namespace {

using nlohmann::json;

struct Restart {
    zama::testing::Answer answer;
    bool requested = false;
    int closes = 0;
};

Restart restart(const zama::services::Launch& launch) {
    // The service sets this shared flag to ask for the restart; it is read back after the reply.
    auto request = std::make_shared<std::atomic<bool>>(false);
    Restart r;
    auto service = zama::services::process(launch, request, [&r] { ++r.closes; });
    int replies = 0;
    service.commands.at("restart")(json::object(), [&](zama::BridgeResult result) {
        ++replies;
        r.answer.ok = result.ok();
        if (!result.ok()) r.answer.error = result.error().message;
    });
    // restart must reply exactly once.
    EXPECT_EQ(replies, 1);
    r.requested = request->load();
    return r;
}

TEST(Process, RestartClosesTheWindowAndAsksForTheImage) {
    char arg0[] = "zama-cbt";
    char arg1[] = "--automation";
    char* argv[] = {arg0, arg1, nullptr};
    const auto launch = zama::services::this_launch(2, argv);
    EXPECT_EQ(launch.image, std::filesystem::read_symlink("/proc/self/exe"));
    EXPECT_EQ(launch.args, (std::vector<std::string>{"zama-cbt", "--automation"}));

    const Restart r = restart(launch);
    EXPECT_TRUE(r.answer.ok) << r.answer.error;
    EXPECT_TRUE(r.requested);
    EXPECT_EQ(r.closes, 1);
    // Built with no flag and no callback, the service has no exit command.
    EXPECT_EQ(zama::services::process(launch, nullptr, {}).commands.count("exit"), 0u);
}

TEST(Process, RestartWithoutARunnableImageIsRefusedAndChangesNothing) {
    const Restart r = restart({"/nonexistent/zama-cbt", {"zama-cbt"}});
    EXPECT_FALSE(r.answer.ok);
    EXPECT_NE(r.answer.error.find("/nonexistent/zama-cbt"), std::string::npos) << r.answer.error;
    EXPECT_FALSE(r.requested);
    EXPECT_EQ(r.closes, 0);
}

TEST(Process, AnAppImageLauncherNamesTheImage) {
    setenv("APPIMAGE", "/opt/ZAMA_CBT.AppImage", 1);
    const auto launch = zama::services::this_launch(0, nullptr);
    // The variable is unset at once so it does not leak into later tests in the same process.
    unsetenv("APPIMAGE");
    EXPECT_EQ(launch.image, "/opt/ZAMA_CBT.AppImage");
}

}  // namespace
