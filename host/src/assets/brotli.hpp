#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/result.hpp"

namespace zama::assets {

// Compresses with the given quality (0-11) and the largest standard window; fails
// (invalid_argument) only when the encoder refuses the quality.
Result<std::vector<std::uint8_t>> brotli_compress(std::span<const std::uint8_t> raw, int quality = 11);
// Decompresses a blob whose decompressed size is known; nothing if the data is damaged or the size differs.
std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> compressed,
                                                           std::size_t raw_size);

}  // namespace zama::assets
