/*
 * Tests the asset table built by the shared fixture: every file reads back byte for byte, equal
 * contents share one blob, stored data is compressed, and damaged or out-of-range blobs read as
 * nothing. It also covers the generator's directory reader and source writer, and the exact-size
 * check of Brotli decompression.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "assets/brotli.hpp"
#include "table_fixture.hpp"

namespace {

// Deterministic for each seed, so failures repeat, and different seeds keep the files' contents
// apart.
std::string random_text(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, ' ');
    for (auto& c : s) c = static_cast<char>('a' + gen() % 26);
    return s;
}

TEST(AssetTable, RoundTripsEveryFileAndStoresIdenticalFilesOnce) {
    const std::string logo = "\x89PNG\r\n\x1a\n" + random_text(5000, 1);
    const std::string script = "function main(){}\n" + std::string(200000, 'x') + random_text(1000, 2);
    auto t = zama::testing::build({{"/index.html", "<div id=root></div>"},
                                   {"/logo.png", logo},
                                   {"/static/media/logo.5e1f7a2c.png", logo},
                                   {"/static/js/main.1a2b3c4d.js", script},
                                   {"/empty.txt", ""}});
    const auto& table = *t->table;
    EXPECT_EQ(table.entry_count(), 5u);
    EXPECT_EQ(table.blob_count(), 4u);  // the two logos share one blob
    // Some keys lack the leading slash, so read must find an entry with or without it. The empty
    // file must read back as empty, not as missing.
    for (const auto& [key, content] :
         std::vector<std::pair<std::string, std::string>>{{"/logo.png", logo},
                                                          {"static/media/logo.5e1f7a2c.png", logo},
                                                          {"/static/js/main.1a2b3c4d.js", script},
                                                          {"/empty.txt", ""},
                                                          {"index.html", "<div id=root></div>"}}) {
        auto read = table.read(key);
        ASSERT_TRUE(read.has_value()) << key;
        EXPECT_EQ(std::string(read->begin(), read->end()), content) << key;
    }
    // The script is mostly 200000 repeated x characters, so all blobs together take under a tenth
    // of its size only if they are stored compressed.
    EXPECT_LT(table.compressed_bytes(), script.size() / 10);  // stored compressed
    EXPECT_FALSE(table.read("/missing.js").has_value());
}

TEST(AssetTable, DamagedBlobIsReportedNotServed) {
    auto t = zama::testing::build({{"/index.html", random_text(3000, 3)}});
    // Flips bits in every seventh byte of the generated data; read must then fail rather than
    // return the damaged bytes.
    for (std::size_t i = 0; i < t->generated.data.size(); i += 7) t->generated.data[i] ^= 0x5a;
    EXPECT_FALSE(t->table->read("/index.html").has_value());
}

TEST(AssetTable, BlobOutsideTheDataIsReportedNotRead) {
    auto t = zama::testing::build({{"/index.html", "x"}});
    // Points the only blob 10 bytes past the end of the data, so read must refuse rather than read
    // outside it.
    t->blobs[0].offset = t->generated.data.size() + 10;
    EXPECT_FALSE(t->table->read("/index.html").has_value());
}

TEST(AssetGenerator, ReadsADirectoryWithSlashKeysAndWritesAnIndexedSource) {
    namespace fs = std::filesystem;
    // The process id keeps concurrent runs out of each other's directory. The directory is removed
    // right after reading, before any assertion can end the test.
    const fs::path dir = fs::temp_directory_path() / ("zama-assetgen-" + std::to_string(::getpid()));
    fs::create_directories(dir / "static" / "js");
    std::ofstream(dir / "index.html") << "<html></html>";
    std::ofstream(dir / "static" / "js" / "main.1a2b3c4d.js") << "x";
    auto files = zama::assetgen::read_dir(dir);
    fs::remove_all(dir);
    std::vector<std::string> keys;
    for (const auto& f : files) keys.push_back(f.key);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"/index.html", "/static/js/main.1a2b3c4d.js"}));

    auto table = zama::assetgen::build_table(files);
    const std::string source = zama::assetgen::table_source(table, "/tmp/assets.bin");
    EXPECT_NE(source.find(".incbin \\\"/tmp/assets.bin\\\""), std::string::npos);
    EXPECT_NE(source.find("{\"/static/js/main.1a2b3c4d.js\", "), std::string::npos);
}

TEST(Brotli, RejectsAWrongDecompressedSize) {
    const std::string text = random_text(1000, 4);
    auto compressed = zama::assets::brotli_compress(std::vector<std::uint8_t>(text.begin(), text.end()));
    ASSERT_TRUE(compressed.ok()) << compressed.error().message;
    const auto& packed = compressed.value();
    // The declared size must match exactly: 1000 passes, and 999 and 1001 both fail.
    EXPECT_TRUE(zama::assets::brotli_decompress(packed, text.size()).has_value());
    EXPECT_FALSE(zama::assets::brotli_decompress(packed, text.size() - 1).has_value());
    EXPECT_FALSE(zama::assets::brotli_decompress(packed, text.size() + 1).has_value());
}

}  // namespace
