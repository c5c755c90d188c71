/*
 * Tests the bridge the way the page reaches it. A Harness registers the program's own commands,
 * the standard services and a stub window service, then sends JSON messages and checks that each
 * gets exactly one reply. The cases cover greet's argument checks, the grant table, refusals by
 * window, origin and frame, granted commands with no handler, app information, malformed input
 * that must stay out of the log, unknown names and service order.
 */
#include <gtest/gtest.h>

#include "commands.hpp"
#include "context.hpp"
#include "services/services.hpp"
#include "shell/bridge.hpp"
#include "table_fixture.hpp"

namespace {

using nlohmann::json;
using zama::BridgeResult;
using zama::Sender;

// One context over a skeleton-only table, built on first use and shared by every harness, so the
// grants are the same in all tests.
const zama::Context& context() {
    static auto t = zama::testing::build({{"/index.html", "<div id=root></div>"}});
    static zama::Context c = zama::build_context(*t->table);
    return c;
}

struct Harness {
    std::vector<std::string> log;
    zama::Bridge bridge{context().grants, [this](const std::string& line) { log.push_back(line); }};
    // Counts stub handler runs, so a refusal can be shown to have stopped before any handler.
    int ran = 0;  // calls that reached a handler

    Harness() {
        zama::add_own_commands(bridge);
        bridge.add_service(zama::services::process());
        bridge.add_service(zama::services::updater(context().updater, {}));
        bridge.add_service(zama::services::opener());
        bridge.add_service(zama::services::app_info(context().identity, "2.50.6"));
        // A stub window service. set_fullscreen has a handler here although it is not granted,
        // which shows that the grant check refuses before the handler runs.
        zama::Service window{"window", {}};
        window.commands["set_fullscreen"] = [this](const json&, const zama::Reply& r) {
            ++ran;
            r(BridgeResult::success(nullptr));
        };
        window.commands["title"] = [this](const json&, const zama::Reply& r) {
            ++ran;
            r(BridgeResult::success("ZAMA CBT"));
        };
        bridge.add_service(window);
    }

    BridgeResult call(const std::string& message, Sender sender = {"main", "app://localhost", true}) {
        BridgeResult out;
        int replies = 0;
        // Counting calls of the reply callback checks the one-reply rule: no reply and two replies
        // both fail.
        bridge.handle(sender, message, [&](BridgeResult r) {
            out = std::move(r);
            ++replies;
        });
        EXPECT_EQ(replies, 1) << "every message gets exactly one reply";
        return out;
    }
    BridgeResult call(const json& message, Sender sender = {"main", "app://localhost", true}) {
        return call(message.dump(), std::move(sender));
    }
};

TEST(Greet, RepliesWithTheNameAndRejectsAMissingOrNonTextName) {
    Harness h;
    auto ok = h.call(json{{"command", "greet"}, {"args", {{"name", "Ada"}}}});
    ASSERT_TRUE(ok.ok) << ok.error;
    ASSERT_TRUE(ok.value.is_string());
    const std::string text = ok.value.get<std::string>();
    EXPECT_EQ(text.rfind("Hello, Ada!", 0), 0u) << text;
    EXPECT_GT(text.size(), std::string("Hello, Ada!").size());  // the fixed closing sentence

    // An empty object, a number, null and a misspelt key must all fail with the same invalid-args
    // text; leaving args out entirely must fail too.
    for (const json& args : {json::object(), json{{"name", 42}}, json{{"name", nullptr}}, json{{"nom", "Ada"}}}) {
        auto bad = h.call(json{{"command", "greet"}, {"args", args}});
        EXPECT_FALSE(bad.ok) << args.dump();
        EXPECT_NE(bad.error.find("invalid args `name` for command `greet`"), std::string::npos) << bad.error;
    }
    auto no_args = h.call(json{{"command", "greet"}});
    EXPECT_FALSE(no_args.ok);
}

// Checks the table size and samples both sides: these granted commands must be present, and
// commands that exit the process or change the window or web view must be absent.
TEST(Grants, TableHoldsTheNinetyNineCommandsAndNoWindowChangingOnes) {
    const auto& cmds = zama::granted_commands();
    EXPECT_EQ(cmds.size(), 99u);
    for (const char* c : {"plugin:updater|check", "plugin:updater|download_and_install", "plugin:process|restart",
                          "plugin:resources|close", "plugin:window|is_fullscreen", "plugin:opener|open_url"}) {
        EXPECT_TRUE(context().grants.commands.contains(std::string(c))) << c;
    }
    for (const char* c : {"plugin:process|exit", "plugin:window|set_fullscreen", "plugin:window|set_size",
                          "plugin:window|close", "plugin:window|set_always_on_top",
                          "plugin:window|set_content_protected", "plugin:webview|set_webview_size"}) {
        EXPECT_FALSE(context().grants.commands.contains(std::string(c))) << c;
    }
}

struct GrantCase {
    const char* command;
    Sender sender;
    bool allowed;
};

void PrintTo(const GrantCase& c, std::ostream* os) {
    *os << c.command << " from " << c.sender.window << "@" << c.sender.origin
        << (c.sender.top_frame ? "" : " (sub-frame)");
}

class GrantChecks : public ::testing::TestWithParam<GrantCase> {};

// For a refused command, ran staying 0 shows the handler was never reached; allowed cases only
// need an ok reply.
TEST_P(GrantChecks, RefusedCommandsRunNothing) {
    Harness h;
    const auto& c = GetParam();
    auto r = h.call(json{{"command", c.command}, {"args", json::object()}}, c.sender);
    if (c.allowed) {
        EXPECT_TRUE(r.ok) << r.error;
    } else {
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("not allowed"), std::string::npos) << r.error;
        EXPECT_EQ(h.ran, 0);
    }
}

const Sender kMain{"main", "app://localhost", true};
// Each refused row differs from an allowed one in one way only: a command with no grant, a window
// other than main, an origin other than the app's, or a call from a sub-frame.
INSTANTIATE_TEST_SUITE_P(
    Senders, GrantChecks,
    ::testing::Values(GrantCase{"plugin:window|title", kMain, true}, GrantCase{"plugin:app|version", kMain, true},
                      // a handler exists, but no grant: refused before it runs
                      GrantCase{"plugin:window|set_fullscreen", kMain, false},
                      GrantCase{"plugin:process|exit", kMain, false},
                      GrantCase{"plugin:window|title", {"other", "app://localhost", true}, false},
                      GrantCase{"plugin:window|title", {"main", "https://evil.example", true}, false},
                      GrantCase{"plugin:window|title", {"main", "app://localhost", false}, false},
                      GrantCase{"greet", {"main", "https://evil.example", true}, false},
                      GrantCase{"greet", {"other", "app://localhost", true}, false}));

// Each of these is granted but has no handler registered, so the answer is the not_supported text
// for that exact command.
TEST(Bridge, GrantedButUnimplementedCommandsAnswerOneError) {
    Harness h;
    for (const char* c : {"plugin:process|restart", "plugin:updater|check", "plugin:tray|new", "plugin:opener|open_url",
                          "plugin:resources|close"}) {
        auto r = h.call(json{{"command", c}});
        EXPECT_FALSE(r.ok) << c;
        EXPECT_EQ(r.error, zama::not_supported(c));
        EXPECT_NE(r.error.find("not supported by this host"), std::string::npos);
    }
}

TEST(Bridge, AppInformationComesFromTheIdentity) {
    Harness h;
    EXPECT_EQ(h.call(json{{"command", "plugin:app|version"}}).value, "1.0.2");
    EXPECT_EQ(h.call(json{{"command", "plugin:app|name"}}).value, "ZAMA CBT");
    EXPECT_EQ(h.call(json{{"command", "plugin:app|identifier"}}).value, "velmo.tutovakivra.cbt");
    EXPECT_EQ(h.call(json{{"command", "plugin:app|shell_version"}}).value, "2.50.6");
}

// Truncated JSON, a bare string, an array, no command, a non-text command, non-object args and an
// empty message must all fail as malformed. The log must hold lines, yet none may carry the
// embedded secret text.
TEST(Bridge, MalformedMessagesGetAnErrorAndAreLoggedWithoutTheirContent) {
    Harness h;
    const std::string secret = "hunter2-token";
    for (const std::string& message :
         {std::string("{\"command\": \"greet\", \"args\": {\"name\": \"" + secret + "\""), "\"" + secret + "\"",
          "[\"" + secret + "\"]", "{\"args\": {\"password\": \"" + secret + "\"}}",
          "{\"command\": 7, \"args\": \"" + secret + "\"}", "{\"command\": \"greet\", \"args\": \"" + secret + "\"}",
          std::string()}) {
        auto r = h.call(message);
        EXPECT_FALSE(r.ok) << message;
        EXPECT_EQ(r.error.rfind("malformed bridge message", 0), 0u) << r.error;
    }
    ASSERT_FALSE(h.log.empty());
    for (const auto& line : h.log) EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

TEST(Bridge, UnknownPlainCommandIsNotFoundAndOddNamesAreNotEchoed) {
    Harness h;
    // A name with a newline and markup must not come back in the error text.
    auto r = h.call(json{{"command", "plugin:window|set_title\n<script>"}});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.find("<script>"), std::string::npos);
    auto plain = h.call(json{{"command", "format_disk"}});
    EXPECT_FALSE(plain.ok);
    EXPECT_NE(plain.error.find("not found"), std::string::npos);
}

// The first three entries must be the services the Harness added first, in that order; later
// entries are not checked.
TEST(Bridge, ServicesAreRegisteredInOrder) {
    Harness h;
    const auto& order = h.bridge.service_order();
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 3),
              (std::vector<std::string>{"process", "updater", "opener"}));
}

}  // namespace
