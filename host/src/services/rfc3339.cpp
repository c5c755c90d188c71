/*
 * Checks a date-time string field by field at fixed offsets, then walks an optional fraction and
 * the zone suffix.
 */
#include "services/rfc3339.hpp"

#include <cctype>

namespace zama::services {

namespace {
// Reads `digits` decimal digits at `at`, or -1.
int field(std::string_view s, std::size_t at, std::size_t digits) {
    // Also fails when the text is too short, so the fixed-offset checks need no length test of
    // their own.
    if (at + digits > s.size()) return -1;
    int n = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return -1;
        n = n * 10 + (s[i] - '0');
    }
    return n;
}

int days_in_month(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // Leap years follow the Gregorian rule; month must already be in 1..12, which is_rfc3339
    // checks before calling.
    return month == 2 && leap ? 29 : kDays[month - 1];
}

bool at(std::string_view s, std::size_t i, char c) {
    return i < s.size() && s[i] == c;
}
}  // namespace

bool is_rfc3339(std::string_view s) {
    const int year = field(s, 0, 4), month = field(s, 5, 2), day = field(s, 8, 2);
    if (year < 0 || !at(s, 4, '-') || !at(s, 7, '-') || month < 1 || month > 12 || day < 1 ||
        day > days_in_month(year, month)) {
        return false;
    }
    if (!(at(s, 10, 'T') || at(s, 10, 't') || at(s, 10, ' '))) return false;
    const int hour = field(s, 11, 2), minute = field(s, 14, 2), second = field(s, 17, 2);
    if (hour < 0 || hour > 23 || !at(s, 13, ':') || minute < 0 || minute > 59 || !at(s, 16, ':') || second < 0 ||
        second > 60) {
        return false;
    }
    std::size_t i = 19;
    if (at(s, i, '.')) {
        const std::size_t first = ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        // A dot must be followed by at least one digit; any number of digits is accepted.
        if (i == first) return false;
    }
    if (at(s, i, 'Z') || at(s, i, 'z')) return i + 1 == s.size();
    if (!(at(s, i, '+') || at(s, i, '-'))) return false;
    // Offset hours sit at i+1, the colon at i+3, minutes at i+4, and the text must end at i+6;
    // with a one-digit fraction i is 21, so the whole text is 27 characters.
    const int off_hour = field(s, i + 1, 2), off_minute = field(s, i + 4, 2);
    return off_hour >= 0 && off_hour <= 23 && at(s, i + 3, ':') && off_minute >= 0 && off_minute <= 59 &&
           i + 6 == s.size();
}

}  // namespace zama::services
