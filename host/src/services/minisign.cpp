/*
 * Parses minisign public keys and signature files out of base64 text and checks them with
 * libsodium. The two readers turn configured or downloaded text into fixed-size arrays; verify
 * needs both, matches the key ids, checks the signature over the data or its hash, then the global
 * signature over the signature and trusted comment. Each entry point calls ready first.
 */
#include "services/minisign.hpp"

#include <sodium.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace zama::services::minisign {

namespace {
constexpr std::string_view kUntrusted = "untrusted comment:";
constexpr std::string_view kTrusted = "trusted comment: ";

bool ready() {
    return sodium_init() >= 0;  // idempotent and thread-safe
}

// Strips newlines, carriage returns and spaces from the two ends only; tabs and inner whitespace
// stay.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.remove_suffix(1);
    while (!s.empty() && (s.front() == '\n' || s.front() == '\r' || s.front() == ' ')) s.remove_prefix(1);
    return s;
}

// Standard base64 with padding; the whole text must decode.
std::optional<std::vector<std::uint8_t>> base64(std::string_view text) {
    text = trimmed(text);
    // Room for the decoded bytes: each four characters give at most three, plus three spare; a
    // 56-character key line gets 45 bytes, of which 42 are used, and the resize keeps only those.
    std::vector<std::uint8_t> out(text.size() / 4 * 3 + 3);
    std::size_t length = 0;
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0) {
        return std::nullopt;
    }
    out.resize(length);
    return out;
}

// Splits on newlines and drops a trailing carriage return from each line; a final newline adds no
// empty line, so "a\nb\n" gives two lines and empty text gives none.
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        out.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return out;
}

// How minisign shows a key id: the eight bytes as one little-endian number in hex.
std::string key_id_text(const std::array<std::uint8_t, 8>& id) {
    char out[17];
    // Writes the bytes from last to first, two hex digits each; snprintf's terminating zero lands
    // in the seventeenth byte, which the returned string leaves out.
    for (int i = 0; i < 8; ++i) std::snprintf(out + 2 * i, 3, "%02X", id[7 - i]);
    return std::string(out, 16);
}

std::optional<PublicKey> key_from_line(std::string_view line) {
    const auto raw = base64(line);
    // A key line decodes to exactly 42 bytes: the two algorithm letters, the 8-byte id at offset 2
    // and the 32-byte key at offset 10.
    if (!raw || raw->size() != 42 || (*raw)[0] != 'E' || (*raw)[1] != 'd') return std::nullopt;
    PublicKey key;
    std::copy_n(raw->begin() + 2, 8, key.id.begin());
    std::copy_n(raw->begin() + 10, 32, key.key.begin());
    return key;
}
}  // namespace

Result<PublicKey> read_public_key(std::string_view configured) {
    const Error bad{ErrorCode::bad_configuration, "the update public key is not a minisign public key"};
    if (!ready()) return Error{ErrorCode::unavailable, "libsodium cannot be initialised"};
    if (trimmed(configured).empty()) return Error{ErrorCode::bad_configuration, "no update public key is configured"};
    const auto file = base64(configured);
    if (!file) return bad;
    const std::string_view text(reinterpret_cast<const char*>(file->data()), file->size());
    // A 42-byte decode starting with the algorithm letters means the configured text was the key
    // line itself, so it is decoded again as one.
    if (file->size() == 42 && text.starts_with("Ed")) {  // the key line's own bytes
        if (auto key = key_from_line(configured)) return *key;
        return bad;
    }
    // Otherwise the decoded text is a key file: empty lines and the untrusted comment are skipped,
    // and the first other line must be the key line or the key is refused.
    for (const auto line : lines(text)) {
        if (line.empty() || line.starts_with(kUntrusted)) continue;
        if (auto key = key_from_line(line)) return *key;
        return bad;
    }
    return bad;
}

Result<Signature> read_signature(std::string_view encoded) {
    const auto bad = [](const char* why) {
        return Error{ErrorCode::bad_signature, std::string("the update's signature ") + why};
    };
    if (!ready()) return Error{ErrorCode::unavailable, "libsodium cannot be initialised"};
    const auto file = base64(encoded);
    if (!file) return bad("is not base64");
    const auto l = lines(std::string_view(reinterpret_cast<const char*>(file->data()), file->size()));
    // The first four lines must come in this order: untrusted comment, signature, trusted comment,
    // global signature; later lines are ignored.
    if (l.size() < 4 || !l[0].starts_with(kUntrusted) || !l[2].starts_with(kTrusted)) {
        return bad("is not a minisign signature file");
    }
    const auto sig = base64(l[1]);
    const auto global = base64(l[3]);
    // The signature line decodes to 74 bytes (2 algorithm letters, 8-byte key id, 64-byte
    // signature), the global signature to 64.
    if (!sig || sig->size() != 74 || !global || global->size() != 64) return bad("is not a minisign signature file");
    Signature s;
    const std::string_view algorithm(reinterpret_cast<const char*>(sig->data()), 2);
    if (algorithm != "Ed" && algorithm != "ED") return bad("uses an unknown algorithm");
    s.prehashed = algorithm == "ED";
    std::copy_n(sig->begin() + 2, 8, s.key_id.begin());
    std::copy_n(sig->begin() + 10, 64, s.signature.begin());
    s.trusted_comment = std::string(l[2].substr(kTrusted.size()));
    std::copy(global->begin(), global->end(), s.global_signature.begin());
    return s;
}

Status verify(const PublicKey& key, const Signature& signature, std::span<const std::uint8_t> data) {
    if (!ready()) return Error{ErrorCode::unavailable, "libsodium cannot be initialised"};
    if (signature.key_id != key.id) {
        return Error{ErrorCode::bad_signature, "the update was signed with another key (" +
                                                   key_id_text(signature.key_id) + ", expected " + key_id_text(key.id) +
                                                   ")"};
    }
    // crypto_generichash is BLAKE2b; its largest output is the 64-byte hash that prehashed
    // signatures are made over.
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
    std::span<const std::uint8_t> message = data;
    if (signature.prehashed) {
        crypto_generichash(hash.data(), hash.size(), data.data(), data.size(), nullptr, 0);
        message = hash;
    }
    if (crypto_sign_verify_detached(signature.signature.data(), message.data(), message.size(), key.key.data()) != 0) {
        return Error{ErrorCode::bad_signature, "the update's signature does not match the downloaded file"};
    }
    // The global signature covers the 64 signature bytes followed by the trusted comment's text,
    // so altering either makes this second check fail.
    std::vector<std::uint8_t> global(signature.signature.begin(), signature.signature.end());
    global.insert(global.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
    if (crypto_sign_verify_detached(signature.global_signature.data(), global.data(), global.size(), key.key.data()) !=
        0) {
        return Error{ErrorCode::bad_signature, "the update signature's trusted comment does not match its signature"};
    }
    return Done{};
}

}  // namespace zama::services::minisign
