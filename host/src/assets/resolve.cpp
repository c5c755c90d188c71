/*
 * Maps request paths onto table keys and serves them: percent_decode and resolve_key build the
 * key, then serve reads the entry and types it. The logger, when set, is called only before each
 * fall-back try.
 */
#include "assets/resolve.hpp"

#include "assets/content_type.hpp"

namespace zama::assets {

namespace {
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string percent_decode(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        // Needs two more characters after the '%', so a "%4" at the end is copied as it stands.
        if (in[i] == '%' && i + 2 < in.size()) {
            int hi = hex_value(in[i + 1]), lo = hex_value(in[i + 2]);
            if (hi >= 0 && lo >= 0) {
                // Two hex digits make one byte: "%41" gives 4*16+1 = 65, which is 'A'.
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(in[i]);
    }
    return out;
}

std::optional<std::string> resolve_key(const AssetTable& table, std::string_view request_path, const DebugLog& log) {
    std::string_view p = request_path;
    // The trailing slash is dropped before decoding, and only one leading slash after it:
    // "/my-results/abc123/" becomes "my-results/abc123", and both "/" and "" become index.html.
    if (!p.empty() && p.back() == '/') p.remove_suffix(1);
    std::string path = percent_decode(p);
    if (path.empty()) {
        path = "index.html";
    } else if (path.front() == '/') {
        path.erase(0, 1);
    }
    if (table.contains(path)) return path;

    if (log) log("Asset `" + path + "` not found; fallback to " + path + ".html");
    if (std::string html = path + ".html"; table.contains(html)) return html;

    if (log) log("Asset `" + path + "` not found; fallback to " + path + "/index.html");
    if (std::string index = path + "/index.html"; table.contains(index)) return index;

    if (log) log("Asset `" + path + "` not found; fallback to index.html");
    if (table.contains("index.html")) return std::string("index.html");
    return std::nullopt;
}

Result<Served> serve(const AssetTable& table, std::string_view request_path, const DebugLog& log) {
    auto key = resolve_key(table, request_path, log);
    if (!key) return Error{ErrorCode::not_found, "asset not found: " + std::string(request_path)};
    auto body = table.read(*key);
    if (!body) return Error{ErrorCode::damaged, "asset damaged: " + *key};
    // Typed by the resolved key rather than the request path, so a route answered by index.html is
    // typed by that name.
    std::string type = content_type(*key, *body);
    return Served{std::move(*key), std::move(type), std::move(*body)};
}

}  // namespace zama::assets
