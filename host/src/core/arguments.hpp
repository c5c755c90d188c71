#pragma once
// Checked values out of a command's args, for handlers that pass page numbers on to the toolkit.
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.hpp"

namespace zama {

// Far beyond any screen, far within the int range.
inline constexpr int kMaxScreenCoordinate = 10'000'000;

// args[key] as a whole screen coordinate: a finite number within ±kMaxScreenCoordinate,
// its fraction dropped. Otherwise the bridge's argument error for command.
Result<int> screen_coordinate(const nlohmann::json& args, std::string_view key, std::string_view command);

}  // namespace zama
