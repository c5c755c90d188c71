#include "asset_gen.hpp"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iomanip>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "assets/brotli.hpp"

namespace zama::assetgen {

namespace fs = std::filesystem;

std::vector<SourceFile> read_dir(const fs::path& dir) {
    if (!fs::is_directory(dir)) throw std::runtime_error("not a directory: " + dir.string());
    std::vector<SourceFile> files;
    for (const auto& item : fs::recursive_directory_iterator(dir)) {
        if (!item.is_regular_file()) continue;
        std::ifstream in(item.path(), std::ios::binary);
        if (!in) throw std::runtime_error("cannot read " + item.path().string());
        SourceFile f;
        f.key = "/";
        f.key += fs::relative(item.path(), dir).generic_string();
        f.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        files.push_back(std::move(f));
    }
    return files;
}

namespace {
// Source maps are large and only read by developers: a faster setting keeps the build quick.
int quality_for(const std::string& key) {
    return key.size() > 4 && key.compare(key.size() - 4, 4, ".map") == 0 ? 9 : 11;
}
}  // namespace

Table build_table(const std::vector<SourceFile>& files) {
    // Distinct contents first, so identical files are compressed and stored once. The keys view
    // the files' own bytes, which outlive this function's use of them.
    std::unordered_map<std::string_view, std::uint32_t> by_content;
    std::vector<const SourceFile*> distinct;
    Table table;
    for (const auto& f : files) {
        const std::string_view content(reinterpret_cast<const char*>(f.bytes.data()), f.bytes.size());
        auto [it, added] = by_content.try_emplace(content, static_cast<std::uint32_t>(distinct.size()));
        if (added) distinct.push_back(&f);
        table.entries.push_back({f.key, it->second});
    }
    std::sort(table.entries.begin(), table.entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    for (std::size_t i = 1; i < table.entries.size(); ++i) {
        if (table.entries[i].key == table.entries[i - 1].key)
            throw std::runtime_error("duplicate key " + table.entries[i].key);
    }

    // Each worker writes only its own slots; failures are raised after the join, on this thread.
    std::vector<std::optional<Result<std::vector<std::uint8_t>>>> compressed(distinct.size());
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t i; (i = next++) < distinct.size();) {
            compressed[i] = assets::brotli_compress(distinct[i]->bytes, quality_for(distinct[i]->key));
        }
    };
    unsigned n = std::max(1u, std::min(std::thread::hardware_concurrency(), 8u));
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < n; ++i) pool.emplace_back(worker);
    for (auto& t : pool) t.join();

    for (std::size_t i = 0; i < distinct.size(); ++i) {
        if (distinct[i]->bytes.size() > UINT32_MAX) throw std::runtime_error("file too large: " + distinct[i]->key);
        if (!compressed[i]->ok()) throw std::runtime_error(compressed[i]->error().message + ": " + distinct[i]->key);
        const auto& blob = compressed[i]->value();
        table.blobs.push_back({table.data.size(), static_cast<std::uint32_t>(blob.size()),
                               static_cast<std::uint32_t>(distinct[i]->bytes.size())});
        table.data.insert(table.data.end(), blob.begin(), blob.end());
    }
    return table;
}

namespace {
std::string c_string(const std::string& s) {
    std::ostringstream out;
    out << '"';
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out << '\\' << c;
        } else if (c < 0x20 || c >= 0x7f || c == '?') {
            out << '\\' << std::oct << std::setw(3) << std::setfill('0') << static_cast<int>(c) << std::dec;
        } else {
            out << c;
        }
    }
    out << '"';
    return out.str();
}

std::uint64_t fnv1a(const std::vector<std::uint8_t>& data) {
    std::uint64_t h = 1469598103934665603ull;
    for (auto b : data) h = (h ^ b) * 1099511628211ull;
    return h;
}
}  // namespace

std::string table_source(const Table& table, const fs::path& data_file) {
    std::ostringstream s;
    s << "// Generated from the built page by zama_generate_assets; do not edit.\n"
      << "// " << table.entries.size() << " entries, " << table.blobs.size() << " stored blobs, " << table.data.size()
      << " compressed bytes, content hash " << std::hex << fnv1a(table.data) << std::dec << ".\n"
      << "#include <cstdint>\n#include \"assets/asset_table.hpp\"\n\n"
      << "__asm__(\".section .rodata.zama_assets,\\\"a\\\",@progbits\\n\"\n"
      << "        \".balign 16\\n\"\n"
      << "        \".hidden zama_asset_data\\n\"\n"
      << "        \".global zama_asset_data\\n\"\n"
      << "        \"zama_asset_data:\\n\"\n"
      << "        \".incbin \\\"" << data_file.generic_string() << "\\\"\\n\"\n"
      << "        \".byte 0\\n\"\n"
      << "        \".previous\\n\");\n"
      << "extern \"C\" const std::uint8_t zama_asset_data[];\n\n"
      << "namespace zama::assets {\nnamespace {\n"
      << "constexpr EntryRef kEntries[] = {\n";
    for (const auto& e : table.entries) s << "    {" << c_string(e.key) << ", " << e.blob << "},\n";
    if (table.entries.empty()) s << "    {\"\", 0},\n";
    s << "};\nconstexpr BlobRef kBlobs[] = {\n";
    for (const auto& b : table.blobs) s << "    {" << b.offset << "u, " << b.size << "u, " << b.raw_size << "u},\n";
    if (table.blobs.empty()) s << "    {0u, 0u, 0u},\n";
    s << "};\n}  // namespace\n\n"
      << "const AssetTable& embedded() {\n"
      << "  static const AssetTable table(std::span<const EntryRef>(kEntries, " << table.entries.size() << "),\n"
      << "                                std::span<const BlobRef>(kBlobs, " << table.blobs.size() << "),\n"
      << "                                std::span<const std::uint8_t>(zama_asset_data, " << table.data.size()
      << "));\n"
      << "  return table;\n}\n\n}  // namespace zama::assets\n";
    return s.str();
}

}  // namespace zama::assetgen
