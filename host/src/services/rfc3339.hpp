#pragma once
// Checking an RFC 3339 date-time, the form of an update feed's publication time.
#include <string_view>

namespace zama::services {

// "YYYY-MM-DDThh:mm:ss", an optional fraction of a second, then "Z" or "+hh:mm" / "-hh:mm".
// "t", "z" and a space between date and time are accepted as the RFC allows; every field is
// range-checked, including the days of the month in leap years and a leap second (60).
bool is_rfc3339(std::string_view text);

}  // namespace zama::services
