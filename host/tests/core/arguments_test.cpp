/*
 * Runs screen_coordinate over a table of JSON argument objects. Each Case names its input, says
 * whether it should be accepted and, if so, gives the int it should become. Accepted values are
 * finite numbers from -10000000 to 10000000, with fractions cut toward zero. Every rejection must
 * carry invalid_argument and one fixed message naming the argument and the command.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/arguments.hpp"

namespace {

using nlohmann::json;

// The expected value is only read for rows where ok is true, so failing rows leave it at the
// default 0.
struct Case {
    const char* name;
    json args;
    bool ok;
    int value = 0;
};

// gtest uses this overload to print the parameter, so a failing row shows its name instead of a
// dump of the json.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class ScreenCoordinates : public ::testing::TestWithParam<Case> {};

TEST_P(ScreenCoordinates, OnlyFiniteNumbersWithinTheLimitBecomeCoordinates) {
    const Case& c = GetParam();
    auto x = zama::screen_coordinate(c.args, "x", "monitor_from_point");
    if (c.ok) {
        ASSERT_TRUE(x.ok()) << x.error().message;
        // A fraction is cut toward zero, so -12.9 becomes -12, not -13.
        EXPECT_EQ(*x, c.value);
    } else {
        ASSERT_FALSE(x.ok());
        EXPECT_EQ(x.error().code, zama::ErrorCode::invalid_argument);
        // The text is the same for a missing key, a wrong type and an out-of-range number, so the
        // message never says which of these happened.
        EXPECT_EQ(x.error().message,
                  "invalid args `x` for command `monitor_from_point`: expected a number from -10000000 to 10000000");
    }
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// 10'000'000.5 is refused even though cutting it would give the limit, so the range is checked
// before truncation. The uint64 maximum and the int64 minimum show that integer json values are
// range-checked too. The json::parse row keeps 1e+300 as the page's text parses. The null row is
// what JSON.stringify makes of a NaN.
INSTANTIATE_TEST_SUITE_P(
    Values, ScreenCoordinates,
    ::testing::Values(Case{"a whole number", json{{"x", 640}}, true, 640},
                      Case{"a fraction, dropped toward zero", json{{"x", -12.9}}, true, -12},
                      Case{"the upper limit", json{{"x", 1e7}}, true, 10'000'000},
                      Case{"the lower limit", json{{"x", -1e7}}, true, -10'000'000},
                      Case{"just over the limit", json{{"x", 10'000'000.5}}, false},
                      Case{"NaN", json{{"x", std::nan("")}}, false}, Case{"infinity", json{{"x", kInf}}, false},
                      Case{"minus infinity", json{{"x", -kInf}}, false}, Case{"1e300", json{{"x", 1e300}}, false},
                      Case{"negative huge", json{{"x", -1e300}}, false},
                      Case{"beyond int64", json{{"x", std::numeric_limits<std::uint64_t>::max()}}, false},
                      Case{"int64 minimum", json{{"x", std::numeric_limits<std::int64_t>::min()}}, false},
                      Case{"1e300 as the page sends it", json::parse(R"({"x":1e+300})"), false},
                      Case{"missing", json{{"y", 1}}, false}, Case{"a text", json{{"x", "5"}}, false},
                      Case{"null (a NaN after JSON.stringify)", json{{"x", nullptr}}, false},
                      Case{"a boolean", json{{"x", true}}, false}));

}  // namespace
