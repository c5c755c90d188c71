/*
 * Answers lookups on a compiled-in table through non-owning spans. find binary-searches the
 * entries, and read follows an entry's blob index and decompresses that slice of the data area.
 * Keys match with or without their leading slash.
 */
#include "assets/asset_table.hpp"

#include <algorithm>

#include "assets/brotli.hpp"

namespace zama::assets {

namespace {
std::string_view without_slash(std::string_view key) {
    return (!key.empty() && key.front() == '/') ? key.substr(1) : key;
}
}  // namespace

AssetTable::AssetTable(std::span<const EntryRef> entries, std::span<const BlobRef> blobs,
                       std::span<const std::uint8_t> data)
    : entries_(entries), blobs_(blobs), data_(data) {}

const EntryRef* AssetTable::find(std::string_view key) const {
    std::string_view want = without_slash(key);
    // Both sides are compared without the slash, so the search needs entries_ ordered by their
    // slash-free keys; "a.js" and "/a.js" find the same entry.
    auto it = std::lower_bound(entries_.begin(), entries_.end(), want,
                               [](const EntryRef& e, std::string_view k) { return without_slash(e.key) < k; });
    if (it == entries_.end() || without_slash(it->key) != want) return nullptr;
    return &*it;
}

bool AssetTable::contains(std::string_view key) const {
    return find(key) != nullptr;
}

std::optional<std::vector<std::uint8_t>> AssetTable::read(std::string_view key) const {
    const EntryRef* e = find(key);
    if (!e || e->blob >= blobs_.size()) return std::nullopt;
    const BlobRef& b = blobs_[e->blob];
    // The offset is checked first, then the room left after it, so offset plus size never
    // overflows: with 100 bytes of data, offset 90 and size 20 fails because 20 exceeds 10.
    if (b.offset > data_.size() || b.size > data_.size() - b.offset) return std::nullopt;
    return brotli_decompress(data_.subspan(b.offset, b.size), b.raw_size);
}

std::size_t AssetTable::compressed_bytes() const {
    std::size_t total = 0;
    for (const auto& b : blobs_) total += b.size;
    return total;
}

std::vector<std::string> AssetTable::keys() const {
    std::vector<std::string> out;
    for (const auto& e : entries_) out.emplace_back(e.key);
    return out;
}

}  // namespace zama::assets
