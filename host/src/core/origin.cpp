#include "core/origin.hpp"

namespace zama {

std::string origin_of(std::string_view uri) {
    auto colon = uri.find("://");
    if (colon == std::string_view::npos || colon == 0) return {};
    auto end = uri.find_first_of("/?#", colon + 3);
    return std::string(uri.substr(0, end));
}

bool navigation_allowed(std::string_view app_origin, std::string_view uri) {
    if (uri.starts_with("about:")) return true;
    return origin_of(uri) == app_origin;
}

}  // namespace zama
