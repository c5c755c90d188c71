/*
 * Checks an update feed's size and nesting before parsing, then reads its version, notes and
 * publication time, picks the platform entry from the caller's ordered keys, and requires a
 * non-empty url and signature there or at the top level. newer_release wraps parse_feed and keeps
 * only a release whose parsed version compares above the current one.
 */
#include "services/feed.hpp"

#include "core/bridge_message.hpp"
#include "services/rfc3339.hpp"

namespace zama::services {

namespace {
using nlohmann::json;

Error bad_feed(const std::string& why) {
    return {ErrorCode::bad_feed, "the update feed " + why};
}

// A text field, or nothing when absent; a present field of another kind is an error.
Result<std::optional<std::string>> text_field(const json& object, const char* key, const std::string& where) {
    const auto it = object.find(key);
    // Null counts as absent, so "notes": null gives empty notes rather than an error.
    if (it == object.end() || it->is_null()) return std::optional<std::string>();
    if (!it->is_string()) return bad_feed(where + key + " is not text");
    return std::optional<std::string>(it->get<std::string>());
}

std::string joined(const std::vector<std::string>& keys) {
    std::string out;
    // Keys are joined with ", " and with " or " before the last: {"a","b","c"} gives "a, b or c",
    // and a single key stands alone.
    for (std::size_t i = 0; i < keys.size(); ++i) out += (i == 0 ? "" : i + 1 == keys.size() ? " or " : ", ") + keys[i];
    return out;
}
}  // namespace

std::vector<std::string> platform_keys(std::string_view os, std::string_view arch, std::string_view kind) {
    const std::string base = std::string(os) + "-" + std::string(arch);
    // For "linux", "x86_64", "appimage" this gives {"linux-x86_64-appimage", "linux-x86_64"}.
    return {base + "-" + std::string(kind), base};
}

Result<Release> parse_feed(std::string_view text, const std::vector<std::string>& platforms) {
    // The same limits as a message from the page, checked before parsing: a feed nested deeper
    // would put every recursive walk over it (copy, dump, destruction) at risk of the stack.
    if (text.size() > kMaxMessageBytes) return bad_feed("is " + too_large_kind());
    if (json_nested_deeper_than(text, kMaxMessageDepth)) return bad_feed("is " + too_deep_kind());
    const json feed = json::parse(text, nullptr, false);
    if (feed.is_discarded()) return bad_feed("is not JSON");
    if (!feed.is_object()) return bad_feed("is not a JSON object");

    Release r;
    // name is read only when version is absent or null; a non-text value of either ends parsing
    // with an error.
    for (const char* key : {"version", "name"}) {
        auto v = text_field(feed, key, "'s ");
        if (!v) return v.error();
        if (*v) {
            r.version = **v;
            break;
        }
    }
    // A version given as an empty string also counts as no version here.
    if (r.version.empty()) return bad_feed("has no version");
    auto parsed = parse_version(r.version);
    if (!parsed) return bad_feed("'s version: " + parsed.error().message);
    r.parsed = std::move(*parsed);

    auto notes = text_field(feed, "notes", "'s ");
    if (!notes) return notes.error();
    r.notes = notes->value_or("");
    auto date = text_field(feed, "pub_date", "'s ");
    if (!date) return date.error();
    if (*date && !is_rfc3339(**date)) return bad_feed("'s pub_date \"" + **date + "\" is not an RFC 3339 date-time");
    r.date = *date;

    const json* entry = &feed;
    std::string where = "'s ";
    // With a platforms object, the first of the caller's keys that is present wins even when a
    // later one exists too; without it the top level itself serves as the entry.
    if (const auto p = feed.find("platforms"); p != feed.end()) {
        if (!p->is_object()) return bad_feed("'s platforms is not an object");
        entry = nullptr;
        for (const auto& key : platforms) {
            if (const auto e = p->find(key); e != p->end()) {
                if (!e->is_object()) return bad_feed("'s entry for " + key + " is not an object");
                entry = &*e;
                r.platform = key;
                where = "'s entry for " + key + " has no ";
                break;
            }
        }
        if (!entry) return bad_feed("has no entry for " + joined(platforms));
    } else {
        where = "has no platforms and no ";
    }
    // An empty url or signature is refused like a missing one, with `where` naming where it was
    // sought.
    for (auto [key, out] : {std::pair{"url", &r.url}, std::pair{"signature", &r.signature}}) {
        auto v = text_field(*entry, key, "'s ");
        if (!v) return v.error();
        if (!*v || (*v)->empty()) return bad_feed(where + key);
        *out = **v;
    }
    r.raw = feed;
    return r;
}

Result<std::optional<Release>> newer_release(std::string_view text, const std::vector<std::string>& platforms,
                                             const Version& current) {
    auto release = parse_feed(text, platforms);
    if (!release) return release.error();
    // compare at or below zero covers equal and older, so a feed of 1.2.0 against a current 1.2.0
    // gives nothing.
    if (compare(release->parsed, current) <= 0) return std::optional<Release>();
    return std::optional<Release>(std::move(*release));
}

}  // namespace zama::services
