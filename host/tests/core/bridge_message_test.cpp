/*
 * Feeds parse_bridge_message texts built to sit just inside or just outside kMaxMessageBytes and
 * kMaxMessageDepth, plus broken and mis-shaped JSON. Each text must either be read as a greet
 * command with object args or be refused as malformed with one exact fault text. message_of_size
 * and message_of_depth build texts of an exact length or nesting. The bracket cases show that
 * nesting is counted only outside strings and that an escaped quote does not end a string. A last
 * test checks that the args come through unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/bridge_message.hpp"

namespace {

using nlohmann::json;
using zama::kMaxMessageBytes;
using zama::kMaxMessageDepth;

// A greet message whose name is padded so the whole text is exactly `bytes` long.
std::string message_of_size(std::size_t bytes) {
    // The head is 35 characters and the tail 3, so bytes must be at least 38. For 100 bytes the
    // name gets 62 'x' characters.
    const std::string head = R"({"command":"greet","args":{"name":")", tail = R"("}})";
    return head + std::string(bytes - head.size() - tail.size(), 'x') + tail;
}

// A message nested `depth` deep in all, the message object itself counted: args holds
// depth - 2 arrays around a 1.
std::string message_of_depth(int depth) {
    // The message object and the args object are two levels, so depth 5 gives {"v":[[[1]]]} inside
    // args: 2 objects plus 3 arrays.
    const int arrays = depth - 2;
    return R"({"command":"greet","args":{"v":)" + std::string(arrays, '[') + "1" + std::string(arrays, ']') + "}}";
}

struct Case {
    const char* name;
    std::string text;
    // A non-null fault must equal the error message exactly, and the code must be malformed.
    const char* fault;  // nullptr: the message is read
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class ReadingMessages : public ::testing::TestWithParam<Case> {};

TEST_P(ReadingMessages, LimitsComeBeforeParsingAndFaultsAreClassifiedByKind) {
    const Case& c = GetParam();
    auto read = zama::parse_bridge_message(c.text);
    if (!c.fault) {
        ASSERT_TRUE(read.ok()) << read.error().message;
        EXPECT_EQ(read->command, "greet");
        // The cases where args is null or missing also pass here, because the parser reads both as
        // an empty object.
        EXPECT_TRUE(read->args.is_object());
    } else {
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error().code, zama::ErrorCode::malformed);
        EXPECT_EQ(read.error().message, c.fault);
    }
}

// The cases keep c_str() pointers into these strings, so the strings must be defined above the
// instantiation and live for the whole run.
const std::string kTooLarge = zama::too_large_kind(), kTooDeep = zama::too_deep_kind();
// Brackets and an escaped quote inside a string, deeper than the limit if they were counted.
const std::string kBracketsInText = std::string(200, '[') + R"(\"{{{)" + std::string(200, '{');

// The unclosed 100,000-deep text is reported as too deep rather than not JSON, so the depth limit
// is checked before the text is parsed. In the case after the escaped backslash, the quote that
// follows closes the string. That leaves 70 arrays plus 2 objects, 72 levels, which the test
// expects to be over the limit.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadingMessages,
    ::testing::Values(Case{"just under the size limit", message_of_size(kMaxMessageBytes - 1), nullptr},
                      Case{"at the size limit", message_of_size(kMaxMessageBytes), nullptr},
                      Case{"one byte over the size limit", message_of_size(kMaxMessageBytes + 1), kTooLarge.c_str()},
                      Case{"at the depth limit", message_of_depth(kMaxMessageDepth), nullptr},
                      Case{"one over the depth limit", message_of_depth(kMaxMessageDepth + 1), kTooDeep.c_str()},
                      Case{"100,000 deep", message_of_depth(100'000), kTooDeep.c_str()},
                      Case{"100,000 deep objects, unclosed",
                           std::string(R"({"command":"greet","args":)") +
                               [] {
                                   // Opens 100,000 objects and never closes any of them.
                                   std::string s;
                                   for (int i = 0; i < 100'000; ++i) s += R"({"a":)";
                                   return s;
                               }(),
                           kTooDeep.c_str()},
                      Case{"brackets inside a string",
                           R"({"command":"greet","args":{"name":")" + kBracketsInText + R"("}})", nullptr},
                      // A string that ends in an escaped backslash is over; the brackets after it count.
                      Case{"brackets after a string ending in \\\\",
                           R"({"command":"greet","args":{"name":"\\","v":)" + std::string(70, '[') +
                               std::string(70, ']') + "}}",
                           kTooDeep.c_str()},
                      Case{"null args read as {}", R"({"command":"greet","args":null})", nullptr},
                      Case{"no args read as {}", R"({"command":"greet"})", nullptr},
                      Case{"cut short", R"({"command":"greet","args":{)", "not JSON"},
                      Case{"closing brackets only", "]]]]}}}}", "not JSON"}, Case{"empty", "", "not JSON"},
                      Case{"a text of brackets", "\"" + std::string(100, '[') + "\"", "not an object"},
                      Case{"an array", "[1]", "not an object"}, Case{"no command", R"({"args":{}})", "no command name"},
                      Case{"a number for the command", R"({"command":7})", "no command name"},
                      Case{"args an array", R"({"command":"greet","args":[1]})", "args is not an object"}));

TEST(ReadingMessages, TheArgsAreThoseSent) {
    // The name holds brackets and an escaped quote, and n nests an array. The whole args object
    // must come back equal to what was sent.
    auto read = zama::parse_bridge_message(R"({"command":"greet","args":{"name":"[{\"Ada","n":[1,[2]]}})");
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->args, (json{{"name", "[{\"Ada"}, {"n", json::array({1, json::array({2})})}}));
}

}  // namespace
