#pragma once
// The page's origin and which addresses belong to it.
#include <string>
#include <string_view>

namespace zama {

// The scheme and host name of the embedded page's origin.
inline constexpr std::string_view kAppScheme = "app";
inline constexpr std::string_view kAppOrigin = "app://localhost";
// A development build loads the page from the local development server instead.
inline constexpr std::string_view kDevOrigin = "http://localhost:3001";

// "scheme://host[:port]" of a URI, or "" when it has none.
std::string origin_of(std::string_view uri);

// Whether the web view may go to uri: only pages of the app origin, and about: pages, which
// the engine itself loads. Everything else (another site, a dropped file) is refused.
bool navigation_allowed(std::string_view app_origin, std::string_view uri);

}  // namespace zama
