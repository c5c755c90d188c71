/*
 * Builds an asset table from in-memory files with the real generator. BuiltTable holds the
 * generated table, the EntryRef and BlobRef views over it, and the AssetTable that reads through
 * those views. Everything lives in one heap object, so the key pointers stay valid for the table's
 * whole life.
 */
#pragma once
// Builds an in-memory asset table with the real generator, for tests.
#include <memory>
#include <string>
#include <vector>

#include "asset_gen.hpp"
#include "assets/asset_table.hpp"

namespace zama::testing {

struct BuiltTable {
    assetgen::Table generated;
    std::vector<assets::EntryRef> entries;
    std::vector<assets::BlobRef> blobs;
    std::unique_ptr<assets::AssetTable> table;
};

inline std::vector<std::uint8_t> bytes_of(const std::string& s) {
    return {s.begin(), s.end()};
}

inline std::unique_ptr<BuiltTable> build(const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<assetgen::SourceFile> sources;
    for (const auto& [key, content] : files) sources.push_back({key, bytes_of(content)});
    auto built = std::make_unique<BuiltTable>();
    built->generated = assetgen::build_table(sources);
    // Each EntryRef points at the c_str of a key in generated. These pointers stay valid only
    // while generated is neither moved nor changed.
    for (const auto& e : built->generated.entries) built->entries.push_back({e.key.c_str(), e.blob});
    for (const auto& b : built->generated.blobs) built->blobs.push_back({b.offset, b.size, b.raw_size});
    built->table = std::make_unique<assets::AssetTable>(built->entries, built->blobs, built->generated.data);
    return built;
}

}  // namespace zama::testing
