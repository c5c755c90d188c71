// zama_generate_assets <built page dir> <output dir>
// Writes <output dir>/assets.bin and <output dir>/assets_table.cpp and prints a one-line summary.
#include <fstream>
#include <iostream>

#include "asset_gen.hpp"

// Returns 2 for a bad argument list, 1 if any step throws, and 0 once both files are written and
// the summary is printed.
int main(int argc, char** argv) {
    // --allow-empty: development builds load the page from the development server and may
    // have no built page at all.
    const bool allow_empty = argc == 4 && std::string(argv[3]) == "--allow-empty";
    if (argc != 3 && !allow_empty) {
        std::cerr << "usage: zama_generate_assets <built page dir> <output dir> [--allow-empty]\n";
        return 2;
    }
    try {
        namespace fs = std::filesystem;
        const fs::path dist = argv[1], out = argv[2];
        std::vector<zama::assetgen::SourceFile> files;
        // With --allow-empty, a page folder that does not exist gives an empty table instead of
        // the error read_dir throws.
        if (!allow_empty || fs::is_directory(dist)) files = zama::assetgen::read_dir(dist);
        bool has_index = false;
        std::size_t raw = 0;
        for (const auto& f : files) {
            has_index = has_index || f.key == "/index.html";
            raw += f.bytes.size();
        }
        // Without --allow-empty, a page with no /index.html is refused, even when it has other
        // files.
        if (!has_index && !allow_empty)
            throw std::runtime_error(dist.string() + " has no index.html; build the page first");
        auto table = zama::assetgen::build_table(files);
        fs::create_directories(out);
        // The path is made absolute because the generated source names it in an .incbin directive,
        // which must find the file wherever that source is compiled.
        const fs::path bin = fs::absolute(out / "assets.bin");
        std::ofstream data(bin, std::ios::binary);
        data.write(reinterpret_cast<const char*>(table.data.data()), static_cast<std::streamsize>(table.data.size()));
        std::ofstream source(out / "assets_table.cpp");
        source << zama::assetgen::table_source(table, bin);
        // Both streams are checked, so a failed write of either file ends in exit code 1.
        if (!data.flush() || !source.flush()) throw std::runtime_error("cannot write to " + out.string());
        std::cout << "asset table: " << table.entries.size() << " entries, " << table.blobs.size() << " stored, " << raw
                  << " bytes -> " << table.data.size() << " bytes compressed\n";
    } catch (const std::exception& e) {
        std::cerr << "zama_generate_assets: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
