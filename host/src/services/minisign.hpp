#pragma once
// minisign signatures (Ed25519, from jedisct1/minisign), checked with libsodium. A public key
// is "Ed" + an 8-byte key id + the 32-byte key; a signature file holds an untrusted comment, the
// algorithm ("Ed": over the file itself, "ED": over its BLAKE2b-512 hash) + key id + 64-byte
// signature, a trusted comment, and a global signature over the signature and that comment.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace zama::services::minisign {

struct PublicKey {
    std::array<std::uint8_t, 8> id{};
    std::array<std::uint8_t, 32> key{};
};

struct Signature {
    bool prehashed = false;
    std::array<std::uint8_t, 8> key_id{};
    std::array<std::uint8_t, 64> signature{};
    std::string trusted_comment;
    std::array<std::uint8_t, 64> global_signature{};
};

// The configured key: base64 of a minisign public-key file (its untrusted comment and key
// line), or the key line itself. Fails with bad_configuration; an empty text is no key.
Result<PublicKey> read_public_key(std::string_view configured);

// A signature as an update feed carries it: base64 of the whole signature file. Fails with
// bad_signature.
Result<Signature> read_signature(std::string_view encoded);

// Fails with bad_signature when the signature was made with another key, does not match the
// data, or its trusted comment has been altered.
Status verify(const PublicKey& key, const Signature& signature, std::span<const std::uint8_t> data);

}  // namespace zama::services::minisign
