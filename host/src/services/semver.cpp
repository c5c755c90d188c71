/*
 * Parses semantic version text into numbers and identifier lists and orders two versions by
 * precedence. parse_version splits off build metadata at the first '+', then the pre-release at
 * the first '-' of what remains, then reads the three dot-separated numbers; compare uses the same
 * helpers to tell numeric identifiers from words.
 */
#include "services/semver.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <tuple>

namespace zama::services {

namespace {
bool all_digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// A numeric identifier: digits without a leading zero (but "0" itself).
std::optional<std::uint64_t> number(std::string_view s) {
    // Also refuses a number too large for 64 bits, since from_chars then reports an error.
    if (!all_digits(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
    std::uint64_t n = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return n;
}

// Dot-separated identifiers of [0-9A-Za-z-], none empty.
std::optional<std::vector<std::string>> identifiers(std::string_view s, bool numeric_without_leading_zero) {
    std::vector<std::string> out;
    for (;;) {
        const auto dot = s.find('.');
        const std::string_view id = s.substr(0, dot);
        const bool charset = !id.empty() && std::all_of(id.begin(), id.end(),
                                                        [](unsigned char c) { return std::isalnum(c) || c == '-'; });
        if (!charset) return std::nullopt;
        // Only pre-release identifiers are held to the leading-zero rule: "01" is refused there
        // but allowed in build metadata.
        if (numeric_without_leading_zero && all_digits(id) && !number(id)) return std::nullopt;
        out.emplace_back(id);
        if (dot == std::string_view::npos) return out;
        s.remove_prefix(dot + 1);
    }
}
}  // namespace

Result<Version> parse_version(std::string_view text) {
    const Error bad{ErrorCode::invalid_argument,
                    "\"" + std::string(text.substr(0, 64)) + "\" is not a semantic version"};
    Version v;
    std::string_view rest = text;
    // The plus is found first so hyphens inside build metadata never start a pre-release; hyphens
    // after the first in a pre-release stay in its identifiers, as in 1.0.0-alpha-1.
    if (const auto plus = rest.find('+'); plus != std::string_view::npos) {
        const auto build = identifiers(rest.substr(plus + 1), false);
        if (!build) return bad;
        v.build = std::string(rest.substr(plus + 1));
        rest = rest.substr(0, plus);
    }
    if (const auto dash = rest.find('-'); dash != std::string_view::npos) {
        auto pre = identifiers(rest.substr(dash + 1), true);
        if (!pre) return bad;
        v.pre_release = std::move(*pre);
        rest = rest.substr(0, dash);
    }
    std::uint64_t* parts[] = {&v.major, &v.minor, &v.patch};
    for (int i = 0; i < 3; ++i) {
        const auto dot = rest.find('.');
        if ((i < 2) == (dot == std::string_view::npos)) return bad;
        const auto n = number(rest.substr(0, dot));
        if (!n) return bad;
        *parts[i] = *n;
        rest = i < 2 ? rest.substr(dot + 1) : std::string_view();
    }
    return v;
}

std::strong_ordering compare(const Version& a, const Version& b) {
    if (auto c = std::tie(a.major, a.minor, a.patch) <=> std::tie(b.major, b.minor, b.patch); c != 0) return c;
    // A release (no pre-release identifiers) comes after all of its pre-releases.
    const bool a_release = a.pre_release.empty(), b_release = b.pre_release.empty();
    // When either has no pre-release, true compares above false, so the release comes later and
    // two releases are equal.
    if (a_release || b_release) return a_release <=> b_release;
    const std::size_t n = std::min(a.pre_release.size(), b.pre_release.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto& x = a.pre_release[i];
        const auto& y = b.pre_release[i];
        const bool xn = all_digits(x), yn = all_digits(y);
        if (xn && yn) {
            if (auto c = *number(x) <=> *number(y); c != 0) return c;
        } else if (xn != yn) {
            return xn ? std::strong_ordering::less : std::strong_ordering::greater;
        } else if (auto c = x.compare(y) <=> 0; c != 0) {
            return c;
        }
    }
    // All shared identifiers equal: the longer list comes later, so 1.0.0-alpha precedes
    // 1.0.0-alpha.1.
    return a.pre_release.size() <=> b.pre_release.size();
}

}  // namespace zama::services
