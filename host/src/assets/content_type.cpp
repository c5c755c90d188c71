/*
 * Chooses a MIME type in two stages: known leading signatures of images and fonts first, then the
 * lowercased extension of the name. The bytes win over the name, so a PNG called x.txt is
 * image/png. No charset is appended to any type.
 */
#include "assets/content_type.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace zama::assets {

namespace {
// False when the buffer is shorter than the signature, so an empty body is typed by its name
// alone.
bool starts_with(std::span<const std::uint8_t> b, std::initializer_list<std::uint8_t> magic) {
    return b.size() >= magic.size() && std::equal(magic.begin(), magic.end(), b.begin());
}

bool ends_with(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string lower(std::string_view s) {
    std::string out(s);
    // The unsigned char parameter keeps bytes above 127 from reaching tolower as negative values.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}
}  // namespace

std::string content_type(std::string_view name, std::span<const std::uint8_t> b) {
    if (starts_with(b, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'})) return "image/png";
    if (starts_with(b, {0xff, 0xd8, 0xff})) return "image/jpeg";
    if (starts_with(b, {0x00, 0x00, 0x01, 0x00})) return "image/vnd.microsoft.icon";
    if (starts_with(b, {'w', 'O', 'F', 'F'}) || starts_with(b, {'w', 'O', 'F', '2'})) return "application/font-woff";
    if (starts_with(b, {0x00, 0x01, 0x00, 0x00}) || starts_with(b, {'O', 'T', 'T', 'O'}) ||
        starts_with(b, {'t', 'r', 'u', 'e'})) {
        return "application/font-sfnt";
    }

    // Lowercased first, so "INDEX.HTML" and "App.MJS" match; both .html and .htm give text/html.
    const std::string n = lower(name);
    if (ends_with(n, ".html") || ends_with(n, ".htm")) return "text/html";
    if (ends_with(n, ".js") || ends_with(n, ".mjs")) return "text/javascript";
    if (ends_with(n, ".css")) return "text/css";
    if (ends_with(n, ".json")) return "application/json";
    if (ends_with(n, ".txt")) return "text/plain";
    if (ends_with(n, ".svg")) return "image/svg+xml";
    return "application/octet-stream";
}

}  // namespace zama::assets
