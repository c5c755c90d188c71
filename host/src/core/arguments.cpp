#include "core/arguments.hpp"

#include <cmath>
#include <string>

#include "core/bridge.hpp"

namespace zama {

Result<int> screen_coordinate(const nlohmann::json& args, std::string_view key, std::string_view command) {
    const auto found = args.find(key);
    // Converting a NaN, an infinity or a number beyond the int range to int is undefined.
    if (found != args.end() && found->is_number()) {
        const double v = found->get<double>();
        if (std::isfinite(v) && std::fabs(v) <= kMaxScreenCoordinate) return static_cast<int>(v);
    }
    const std::string limit = std::to_string(kMaxScreenCoordinate);
    return argument_error(command, key, "a number from -" + limit + " to " + limit);
}

}  // namespace zama
