#pragma once
// Build-time side of the asset table: reads the built page, compresses every file once per
// distinct content and writes the blob area plus a C++ source that indexes it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zama::assetgen {

struct SourceFile {
    std::string key;  // "/index.html", "/static/js/main.1234abcd.js"
    std::vector<std::uint8_t> bytes;
};

struct Blob {
    std::uint64_t offset;
    std::uint32_t size;
    std::uint32_t raw_size;
};

struct Entry {
    std::string key;
    std::uint32_t blob;
};

struct Table {
    std::vector<Entry> entries;  // sorted by key
    std::vector<Blob> blobs;
    std::vector<std::uint8_t> data;  // the blobs, back to back
};

// Every regular file under dir, keyed by its path from dir with a leading "/".
std::vector<SourceFile> read_dir(const std::filesystem::path& dir);

// Compresses each distinct content once (in parallel); files with identical bytes share a blob.
Table build_table(const std::vector<SourceFile>& files);

// The C++ source that defines zama::assets::embedded() over data_file, included with .incbin.
std::string table_source(const Table& table, const std::filesystem::path& data_file);

}  // namespace zama::assetgen
