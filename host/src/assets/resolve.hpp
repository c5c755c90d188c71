#pragma once
// Turns a request path of the app scheme into an asset: drop one trailing "/", percent-decode,
// then try the path, the path + ".html", the path + "/index.html", and finally "index.html",
// so a reload on any page route loads the page again.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/asset_table.hpp"
#include "base/result.hpp"

namespace zama::assets {

using DebugLog = std::function<void(const std::string&)>;

// Decodes %XX escapes; a "%" not followed by two hex digits is kept as it stands.
std::string percent_decode(std::string_view in);

// The table key (without leading "/") that a request path is answered with, or nothing when
// not even index.html is in the table.
std::optional<std::string> resolve_key(const AssetTable& table, std::string_view request_path,
                                       const DebugLog& log = {});

struct Served {
    std::string key;
    std::string content_type;
    std::vector<std::uint8_t> body;
};

// Resolves and decompresses. Fails with not_found ("asset not found: <path>") when not even
// index.html is in the table, or damaged ("asset damaged: <key>") when the entry does not decode.
Result<Served> serve(const AssetTable& table, std::string_view request_path, const DebugLog& log = {});

}  // namespace zama::assets
