/*
 * Checks the fixed grant table. granted_commands and the grants made for window main at the app
 * origin must both hold 99 commands. Updater, process restart, resource, fullscreen-query and
 * opener commands must be in them. Exit, fullscreen setting, resizing, closing and other
 * window-changing commands must be left out.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/grants.hpp"

namespace {

TEST(Grants, TableHoldsTheNinetyNineCommandsAndNoWindowChangingOnes) {
    const auto& cmds = zama::granted_commands();
    EXPECT_EQ(cmds.size(), 99u);
    // make_grants returns a Result, so it is asserted before its commands are read.
    auto grants = zama::make_grants("main", "app://localhost");
    ASSERT_TRUE(grants.ok()) << grants.error().message;
    EXPECT_EQ(grants->commands.size(), 99u);
    for (const char* c : {"plugin:updater|check", "plugin:updater|download_and_install", "plugin:process|restart",
                          "plugin:resources|close", "plugin:window|is_fullscreen", "plugin:opener|open_url"}) {
        EXPECT_TRUE(grants->commands.contains(std::string(c))) << c;
    }
    for (const char* c : {"plugin:process|exit", "plugin:window|set_fullscreen", "plugin:window|set_size",
                          "plugin:window|close", "plugin:window|set_always_on_top",
                          "plugin:window|set_content_protected", "plugin:webview|set_webview_size"}) {
        EXPECT_FALSE(grants->commands.contains(std::string(c))) << c;
    }
}

}  // namespace
