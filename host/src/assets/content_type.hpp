#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zama::assets {

// Binary kinds (PNG, JPEG, icons, fonts) are recognised by their leading bytes, text kinds by
// the extension of the name; anything else is application/octet-stream.
std::string content_type(std::string_view name, std::span<const std::uint8_t> bytes);

}  // namespace zama::assets
