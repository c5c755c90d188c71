/*
 * Drives a Bridge assembled with the application service and a window service of two counting
 * handlers, sending JSON or raw text as a given Sender and reading back an Answer. The tests cover
 * the greet argument check and grant checks that refuse by command, window, origin or sub-frame
 * before any handler runs. They also check that granted commands with no handler answer
 * not_supported. Malformed or over-limit messages must be answered as malformed and logged without
 * their content. Unknown plain commands must answer not_found without echoing odd names.
 */
#include <gtest/gtest.h>

#include "bridge_harness.hpp"
#include "core/bridge.hpp"
#include "core/bridge_message.hpp"
#include "services/application.hpp"

namespace {

using nlohmann::json;
using zama::ErrorCode;
using zama::Sender;
using zama::testing::Answer;

// The bridge as run() assembles it, with a stand-in window service whose handlers count
// the calls that reach them.
struct Harness {
    // The bridge writes each log line through the callback given as its second constructor
    // argument. The tests search these lines for leaked message content.
    std::vector<std::string> log;
    zama::Bridge bridge{zama::testing::skeleton_context().grants,
                        [this](const std::string& line) { log.push_back(line); }};
    // Counts entries into the window handlers. Refused, malformed or over-limit calls must leave
    // it at 0.
    int ran = 0;

    Harness() {
        zama::Service window{"window", {}};
        // set_fullscreen has a handler but no grant, so any run of it would show that the grant
        // check let it through.
        window.commands["set_fullscreen"] = [this](const json&, const zama::Reply& r) {
            ++ran;
            r(json(nullptr));
        };
        window.commands["title"] = [this](const json&, const zama::Reply& r) {
            ++ran;
            r(json("ZAMA CBT"));
        };
        // The window service is passed in the last field of the options, next to the application
        // service and the skeleton context's settings.
        zama::services::assemble(bridge, zama::services::application({}), zama::testing::skeleton_context(),
                                 {{}, {}, {}, "2.50.6", {window}});
    }

    Answer call_text(const std::string& message) { return zama::testing::call_text(bridge, message); }
    // Calls come from the main page unless a test passes another Sender.
    Answer call(const json& message, const Sender& sender = zama::testing::kMainPage) {
        return zama::testing::call(bridge, message, sender);
    }
};

TEST(Greet, RepliesWithTheNameAndRejectsAMissingOrNonTextName) {
    Harness h;
    auto ok = h.call(json{{"command", "greet"}, {"args", {{"name", "Ada"}}}});
    ASSERT_TRUE(ok.ok) << ok.error;
    ASSERT_TRUE(ok.value.is_string());
    const std::string text = ok.value.get<std::string>();
    // rfind with position 0 only matches at the start, so this checks that the reply begins with
    // the greeting.
    EXPECT_EQ(text.rfind("Hello, Ada!", 0), 0u) << text;
    EXPECT_GT(text.size(), std::string("Hello, Ada!").size());  // the fixed closing sentence

    // An empty object, a number, a null and a misspelled key must each fail with invalid_argument
    // and a message naming `name` and `greet`.
    for (const json& args : {json::object(), json{{"name", 42}}, json{{"name", nullptr}}, json{{"nom", "Ada"}}}) {
        auto bad = h.call(json{{"command", "greet"}, {"args", args}});
        EXPECT_FALSE(bad.ok) << args.dump();
        EXPECT_EQ(bad.code, ErrorCode::invalid_argument) << args.dump();
        EXPECT_NE(bad.error.find("invalid args `name` for command `greet`"), std::string::npos) << bad.error;
    }
    // Leaving out args entirely is also refused; only the failure is checked here.
    auto no_args = h.call(json{{"command", "greet"}});
    EXPECT_FALSE(no_args.ok);
}

struct GrantCase {
    const char* command;
    Sender sender;
    bool allowed;
};

// Prints the command with window@origin and marks sub-frame senders, so a failing row says who
// sent it.
void PrintTo(const GrantCase& c, std::ostream* os) {
    *os << c.command << " from " << c.sender.window << "@" << c.sender.origin
        << (c.sender.top_frame ? "" : " (sub-frame)");
}

class GrantChecks : public ::testing::TestWithParam<GrantCase> {};

TEST_P(GrantChecks, RefusedCommandsRunNothing) {
    Harness h;
    const auto& c = GetParam();
    auto r = h.call(json{{"command", c.command}, {"args", json::object()}}, c.sender);
    if (c.allowed) {
        EXPECT_TRUE(r.ok) << r.error;
    } else {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.code, ErrorCode::not_allowed);
        EXPECT_NE(r.error.find("not allowed"), std::string::npos) << r.error;
        // ran staying at 0 shows that the refusal happens before dispatch, not inside a handler.
        EXPECT_EQ(h.ran, 0);
    }
}

// The main window, at the app origin, in its top frame.
const Sender kMain{"main", "app://localhost", true};
// The same granted title command is refused when the window, the origin or the top-frame flag
// differs from the grant. greet also needs the grant's window and origin.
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

// These commands are granted but have no handler, so each must get the single not_supported error
// built by zama::not_supported for that name.
TEST(Bridge, GrantedButUnimplementedCommandsAnswerOneError) {
    Harness h;
    for (const char* c : {"plugin:updater|download", "plugin:updater|install", "plugin:tray|new",
                          "plugin:opener|open_url", "plugin:resources|close"}) {
        auto r = h.call(json{{"command", c}});
        EXPECT_FALSE(r.ok) << c;
        EXPECT_EQ(r.code, ErrorCode::not_supported) << c;
        EXPECT_EQ(r.error, zama::not_supported(c).message);
        EXPECT_NE(r.error.find("not supported by this host"), std::string::npos);
    }
}

TEST(Bridge, MalformedMessagesGetAnErrorAndAreLoggedWithoutTheirContent) {
    Harness h;
    const std::string secret = "hunter2-token";
    // Each text hides the secret in a different place: unfinished JSON, a bare string, an array, a
    // message with no command, a numeric command, text args and empty input.
    for (const std::string& message :
         {std::string("{\"command\": \"greet\", \"args\": {\"name\": \"" + secret + "\""), "\"" + secret + "\"",
          "[\"" + secret + "\"]", "{\"args\": {\"password\": \"" + secret + "\"}}",
          "{\"command\": 7, \"args\": \"" + secret + "\"}", "{\"command\": \"greet\", \"args\": \"" + secret + "\"}",
          std::string()}) {
        auto r = h.call_text(message);
        EXPECT_FALSE(r.ok) << message;
        EXPECT_EQ(r.code, ErrorCode::malformed) << message;
        EXPECT_EQ(r.error.rfind("malformed bridge message", 0), 0u) << r.error;
    }
    // Asserting the log is non-empty keeps the next loop from passing without checking anything.
    ASSERT_FALSE(h.log.empty());
    for (const auto& line : h.log) EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

TEST(Bridge, MessagesOverTheLimitsAreAnsweredAndLoggedByKindAndSizeAndRunNothing) {
    Harness h;
    // One text nests 100,000 arrays. The other has a label of exactly kMaxMessageBytes characters,
    // so the text around it puts the whole over the size limit.
    const std::string deep = R"({"command":"plugin:window|title","args":{"label":)" + std::string(100'000, '[') +
                             "\"secret\"" + std::string(100'000, ']') + "}}";
    const std::string large =
        R"({"command":"plugin:window|title","args":{"label":")" + std::string(zama::kMaxMessageBytes, 's') + "\"}}";
    for (const auto& [text, kind] :
         {std::pair{deep, zama::too_deep_kind()}, std::pair{large, zama::too_large_kind()}}) {
        auto r = h.call_text(text);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.code, ErrorCode::malformed);
        EXPECT_EQ(r.error, "malformed bridge message: " + kind);
        ASSERT_FALSE(h.log.empty());
        // The log line holds only the kind and the full byte count of the text, never its content.
        EXPECT_EQ(h.log.back(), "bridge: malformed message (" + kind + ", " + std::to_string(text.size()) + " bytes)");
    }
    EXPECT_EQ(h.ran, 0);
    // and the bridge goes on answering
    EXPECT_EQ(h.call(json{{"command", "plugin:window|title"}}).value, "ZAMA CBT");
}

TEST(Bridge, UnknownPlainCommandIsNotFoundAndOddNamesAreNotEchoed) {
    Harness h;
    // The name carries a newline and markup after a plausible command. The error must not echo
    // them back.
    auto r = h.call(json{{"command", "plugin:window|set_title\n<script>"}});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.find("<script>"), std::string::npos);
    // A name without the plugin: prefix and with no handler is not_found, not not_allowed.
    auto plain = h.call(json{{"command", "format_disk"}});
    EXPECT_FALSE(plain.ok);
    EXPECT_EQ(plain.code, ErrorCode::not_found);
    EXPECT_NE(plain.error.find("not found"), std::string::npos);
}

}  // namespace
