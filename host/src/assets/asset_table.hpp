#pragma once
// The compiled-in table of the built page: each key ("/index.html", "/static/js/...") points at
// one Brotli-compressed blob; files with identical bytes share a blob.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zama::assets {

struct BlobRef {
    std::uint64_t offset;    // into the blob area
    std::uint32_t size;      // compressed size
    std::uint32_t raw_size;  // size once decompressed
};

struct EntryRef {
    const char* key;     // begins with "/"
    std::uint32_t blob;  // index into the blob list
};

class AssetTable {
  public:
    AssetTable(std::span<const EntryRef> entries, std::span<const BlobRef> blobs, std::span<const std::uint8_t> data);

    // Looks up a key with or without its leading "/".
    bool contains(std::string_view key) const;
    // The decompressed bytes of an entry, or nothing when it is absent or its blob is damaged.
    std::optional<std::vector<std::uint8_t>> read(std::string_view key) const;

    std::size_t entry_count() const { return entries_.size(); }
    std::size_t blob_count() const { return blobs_.size(); }
    std::size_t compressed_bytes() const;
    std::vector<std::string> keys() const;

  private:
    const EntryRef* find(std::string_view key) const;
    std::span<const EntryRef> entries_;  // sorted by key
    std::span<const BlobRef> blobs_;
    std::span<const std::uint8_t> data_;
};

// The table generated from the built page and linked into the executable.
const AssetTable& embedded();

}  // namespace zama::assets
