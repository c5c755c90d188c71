/*
 * Thin wrappers over Brotli's one-shot encoder and decoder, each filling a vector that is sized in
 * advance.
 */
#include "assets/brotli.hpp"

#include <brotli/decode.h>
#include <brotli/encode.h>

namespace zama::assets {

Result<std::vector<std::uint8_t>> brotli_compress(std::span<const std::uint8_t> raw, int quality) {
    // The worst-case bound lets one call suffice; a zero bound falls back to the input size plus
    // 1024.
    std::size_t out_size = BrotliEncoderMaxCompressedSize(raw.size());
    if (out_size == 0) out_size = raw.size() + 1024;
    std::vector<std::uint8_t> out(out_size);
    if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, raw.size(), raw.data(), &out_size,
                               out.data())) {
        return Error{ErrorCode::invalid_argument, "brotli compression failed"};
    }
    // Shrinks the vector to the bytes the encoder actually wrote.
    out.resize(out_size);
    return out;
}

std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> compressed,
                                                           std::size_t raw_size) {
    std::vector<std::uint8_t> out(raw_size);
    std::size_t decoded = raw_size;
    // An empty file still has a one-byte stream; BrotliDecoderDecompress wants a non-null buffer.
    std::uint8_t empty = 0;
    auto result =
        BrotliDecoderDecompress(compressed.size(), compressed.data(), &decoded, raw_size ? out.data() : &empty);
    // decoded is both the room given and the count of bytes written, so a blob that decodes to
    // fewer bytes than raw_size is rejected as well.
    if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != raw_size) return std::nullopt;
    return out;
}

}  // namespace zama::assets
