/*
 * Verifies minisign signatures over a fixture package. Each check reads a public key configuration
 * and a base64-wrapped signature file, then checks the package bytes. Both the prehashed and the
 * legacy form must pass. A changed file, an altered trusted comment, another signer's key, or
 * malformed key or signature text must each fail with the stated code and message.
 */
#include <gtest/gtest.h>

#include <string>

#include "services/minisign.hpp"
#include "update_fixtures.hpp"

namespace {

namespace minisign = zama::services::minisign;
using zama::ErrorCode;
using zama::testing::base64;
using zama::testing::bytes;
using zama::testing::fixture;

// Reads the key and the signature as the updater gets them, then verifies.
zama::Status check(const std::string& key_config, const std::string& signature_file_text, const std::string& data) {
    auto key = minisign::read_public_key(key_config);
    if (!key) return key.error();
    // read_signature takes the signature file base64-encoded, so the fixture text is encoded
    // first.
    auto signature = minisign::read_signature(base64(signature_file_text));
    if (!signature) return signature.error();
    return minisign::verify(*key, *signature, bytes(data));
}

std::string error_of(const zama::Status& s) {
    return s ? "(verified)" : s.error().message;
}

TEST(Minisign, VerifiesBothFormsMadeByMinisign) {
    const std::string package = fixture("package.bin");
    for (const char* file : {"package.bin.minisig", "package.bin.legacy.minisig"}) {
        EXPECT_TRUE(check(zama::testing::test_key(), fixture(file), package).ok())
            << file << ": " << error_of(check(zama::testing::test_key(), fixture(file), package));
    }
    // prehashed tells the two forms apart: the default .minisig is prehashed, the legacy one is
    // not.
    auto pre = minisign::read_signature(base64(fixture("package.bin.minisig")));
    auto legacy = minisign::read_signature(base64(fixture("package.bin.legacy.minisig")));
    ASSERT_TRUE(pre.ok() && legacy.ok());
    EXPECT_TRUE(pre->prehashed);
    EXPECT_FALSE(legacy->prehashed);
    EXPECT_EQ(pre->trusted_comment, "version=1.0.3 platform=linux-x86_64");
}

TEST(Minisign, TheKeyLineAloneAlsoServesAsTheConfiguredKey) {
    const std::string pub = fixture("test-key.pub");
    // Drops everything up to the first newline of the .pub file, leaving the key line on its own.
    const std::string line = pub.substr(pub.find('\n') + 1);
    EXPECT_TRUE(check(line, fixture("package.bin.minisig"), fixture("package.bin")).ok());
}

TEST(Minisign, RefusesATamperedFileInBothForms) {
    std::string package = fixture("package.bin");
    package[3] ^= 0x01;
    for (const char* file : {"package.bin.minisig", "package.bin.legacy.minisig"}) {
        auto s = check(zama::testing::test_key(), fixture(file), package);
        ASSERT_FALSE(s.ok()) << file;
        EXPECT_EQ(s.error().code, ErrorCode::bad_signature);
        EXPECT_EQ(s.error().message, "the update's signature does not match the downloaded file");
    }
    // Appending a single byte fails too.
    EXPECT_FALSE(check(zama::testing::test_key(), fixture("package.bin.minisig"), fixture("package.bin") + "x").ok());
}

TEST(Minisign, RefusesAnAlteredTrustedComment) {
    std::string sig = fixture("package.bin.minisig");
    // The trusted comment is covered by the signature as well, so a changed version number in it
    // is caught even though the package is intact.
    sig.replace(sig.find("version=1.0.3"), 13, "version=9.0.3");
    auto s = check(zama::testing::test_key(), sig, fixture("package.bin"));
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().code, ErrorCode::bad_signature);
    EXPECT_NE(s.error().message.find("trusted comment"), std::string::npos) << s.error().message;
}

TEST(Minisign, RefusesASignatureByAnotherKey) {
    auto s = check(zama::testing::test_key(), fixture("package.bin.other-key.minisig"), fixture("package.bin"));
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().code, ErrorCode::bad_signature);
    // The ids are shown as minisign shows them.
    const std::string pub = fixture("test-key.pub");
    // The 16 characters after "public key " in the .pub file are the key id as minisign prints it.
    const std::string id = pub.substr(pub.find("public key ") + 11, 16);
    EXPECT_NE(s.error().message.find("signed with another key"), std::string::npos) << s.error().message;
    EXPECT_NE(s.error().message.find("expected " + id), std::string::npos) << s.error().message;

    // The same key id with another key's bytes still fails on the signature itself.
    const std::string other = fixture("other-key.pub");
    // The whole .pub file, base64-encoded, is also accepted as a key configuration.
    auto other_key = minisign::read_public_key(base64(other)).value();
    auto forged = minisign::read_public_key(zama::testing::test_key()).value();
    // Keeps the test key's id but swaps in the other key's bytes, so the id check passes and only
    // the signature check can refuse.
    forged.key = other_key.key;
    auto sig = minisign::read_signature(base64(fixture("package.bin.minisig"))).value();
    auto v = minisign::verify(forged, sig, bytes(fixture("package.bin")));
    ASSERT_FALSE(v.ok());
    EXPECT_EQ(v.error().code, ErrorCode::bad_signature);
}

TEST(Minisign, RefusesBadBase64AndWhatIsNotASignatureFile) {
    const auto sig_error = [](const std::string& encoded) {
        auto s = minisign::read_signature(encoded);
        EXPECT_FALSE(s.ok()) << encoded;
        return s.ok() ? std::string() : s.error().message;
    };
    EXPECT_EQ(sig_error("not base64 at all!"), "the update's signature is not base64");
    EXPECT_EQ(sig_error(base64("untrusted comment: x\nnot a signature\n")),
              "the update's signature is not a minisign signature file");
    std::string lines = fixture("package.bin.minisig");
    // Overwrites four characters from the first "RU", so the file no longer reads as a signature.
    lines.replace(lines.find("RU"), 4, "R!!!");
    EXPECT_EQ(sig_error(base64(lines)), "the update's signature is not a minisign signature file");

    // A broken configured key is a bad_configuration error, not a bad_signature one.
    auto key = minisign::read_public_key("!!" + zama::testing::test_key());
    ASSERT_FALSE(key.ok());
    EXPECT_EQ(key.error().code, ErrorCode::bad_configuration);
    EXPECT_FALSE(minisign::read_public_key(base64("untrusted comment: x\nRWQ=\n")).ok());
}

TEST(Minisign, AnEmptyKeyIsNoKey) {
    // Whitespace alone counts as empty.
    for (const char* empty : {"", "  \n"}) {
        auto key = minisign::read_public_key(empty);
        ASSERT_FALSE(key.ok());
        EXPECT_EQ(key.error().code, ErrorCode::bad_configuration);
        EXPECT_EQ(key.error().message, "no update public key is configured");
    }
}

}  // namespace
