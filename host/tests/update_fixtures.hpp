#pragma once
// The update fixtures under tests/fixtures/update (test keys and signatures made with minisign;
// see the README there), in the forms the host is given them.
#include <gtest/gtest.h>
#include <sodium.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zama::testing {

inline std::string fixture(const std::string& name) {
    std::ifstream in(std::string(ZAMA_HOST_SOURCE_DIR) + "/tests/fixtures/update/" + name, std::ios::binary);
    EXPECT_TRUE(in) << "missing fixture " << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::uint8_t> bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// A public-key file as the build takes it, or a signature file as a feed carries it.
inline std::string base64(const std::string& text) {
    std::string out(sodium_base64_ENCODED_LEN(text.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);  // the terminating NUL
    return out;
}

inline std::string test_key() {
    return base64(fixture("test-key.pub"));
}

inline std::string signature_of(const std::string& minisig_file) {
    return base64(fixture(minisig_file));
}

}  // namespace zama::testing
