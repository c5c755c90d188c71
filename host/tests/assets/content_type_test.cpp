/*
 * Checks content_type against a table of file names and leading bytes, one parameterised case per
 * row. PrintTo names each case by its file name in test output.
 */
#include <gtest/gtest.h>

#include <string>

#include "assets/content_type.hpp"

namespace {

// bytes is a std::string so rows written with the s suffix keep their embedded zero bytes.
struct Case {
    const char* name;
    std::string bytes;
    const char* type;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class ContentType : public ::testing::TestWithParam<Case> {};

TEST_P(ContentType, FromLeadingBytesOrExtension) {
    const auto& c = GetParam();
    std::vector<std::uint8_t> b(c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(zama::assets::content_type(c.name, b), c.type) << c.name;
}

using namespace std::string_literals;
// Text kinds come from the extension (.html, .js, .css, .json, .txt). Source maps get the generic
// type even with JSON contents. An empty body named .png also falls to the generic type, because
// binary kinds are decided by the bytes alone.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ContentType,
    ::testing::Values(
        Case{"index.html", "<!doctype html>", "text/html"},
        Case{"static/js/main.1a2b3c4d.js", "(()=>{})()", "text/javascript"},
        Case{"static/css/main.1a2b3c4d.css", "body{}", "text/css"}, Case{"manifest.json", "{}", "application/json"},
        Case{"asset-manifest.json", "{}", "application/json"}, Case{"robots.txt", "User-agent: *", "text/plain"},
        Case{"static/js/main.1a2b3c4d.js.LICENSE.txt", "MIT", "text/plain"},
        Case{"logoico.ico", "\x00\x00\x01\x00\x06\x00"s, "image/vnd.microsoft.icon"},
        Case{"logo.png", "\x89PNG\r\n\x1a\n\x00\x00"s, "image/png"},
        Case{"static/media/bg.1a2b3c4d.jpg", "\xff\xd8\xff\xe0\x00\x10JFIF"s, "image/jpeg"},
        Case{"static/media/KaTeX_Main-Regular.1a2b3c4d.woff", "wOFF\x00\x01"s, "application/font-woff"},
        Case{"static/media/KaTeX_Main-Regular.1a2b3c4d.woff2", "wOF2\x00\x01"s, "application/font-woff"},
        Case{"static/media/KaTeX_Main-Regular.1a2b3c4d.ttf", "\x00\x01\x00\x00\x00\x0f"s, "application/font-sfnt"},
        // Binary kinds follow the bytes, whatever the name says.
        Case{"static/media/picture.1a2b3c4d.js", "\x89PNG\r\n\x1a\n"s, "image/png"},
        Case{"static/js/main.1a2b3c4d.js.map", "{\"version\":3}", "application/octet-stream"},
        Case{"static/css/main.1a2b3c4d.css.map", "{\"version\":3}", "application/octet-stream"},
        Case{"unknown.bin", "\x01\x02", "application/octet-stream"},
        Case{"empty.png", "", "application/octet-stream"}));

}  // namespace
