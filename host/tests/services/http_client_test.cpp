/*
 * Fetches from a LoopbackServer with HttpClient::get. It checks the body and the progress
 * callbacks, the network error message for each way a fetch can fail, and that cancel() before a
 * fetch stops it.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "loopback_server.hpp"
#include "services/http_client.hpp"

namespace {

using zama::ErrorCode;
using zama::services::FetchProgress;
using zama::services::HttpClient;
using zama::testing::LoopbackServer;

TEST(HttpClient, FetchesTheBodyAndReportsItsLengthAndPieces) {
    // 300 KB fits well inside the 1 << 20 limit given below and must arrive in more than one
    // piece.
    const std::string body(300 * 1024, 'z');
    LoopbackServer server({{"/pkg", LoopbackServer::answer("200 OK", body)}});
    HttpClient client;
    std::optional<std::uint64_t> announced;
    std::vector<std::size_t> pieces;
    FetchProgress progress;
    progress.started = [&](std::optional<std::uint64_t> length) { announced = length; };
    progress.chunk = [&](std::size_t n) { pieces.push_back(n); };
    auto got = client.get(server.url("/pkg"), 1 << 20, progress);
    ASSERT_TRUE(got.ok()) << got.error().message;
    EXPECT_EQ(std::string(got->begin(), got->end()), body);
    EXPECT_EQ(announced, body.size());
    EXPECT_GT(pieces.size(), 1u);
    EXPECT_EQ(std::accumulate(pieces.begin(), pieces.end(), std::size_t{0}), body.size());
}

TEST(HttpClient, SaysWhyAFetchFailed) {
    // "only part" is 9 bytes but announces 5000, so the connection closes early and the error
    // reads "stopped after 9 of 5000 bytes". The 10000 limit keeps the size check out of the way.
    LoopbackServer server({{"/short", LoopbackServer::answer("200 OK", "only part", 5000)},
                           {"/big", LoopbackServer::answer("200 OK", std::string(2000, 'b'))},
                           {"/gone", LoopbackServer::answer("404 Not Found", "no")}});
    HttpClient client;
    const auto error = [&](const std::string& url, std::size_t limit = 1000) {
        auto r = client.get(url, limit);
        EXPECT_FALSE(r.ok()) << url;
        if (r.ok()) return std::string();
        EXPECT_EQ(r.error().code, ErrorCode::network);
        return r.error().message;
    };
    EXPECT_NE(error(server.url("/short"), 10000).find("stopped after 9 of 5000 bytes"), std::string::npos)
        << error(server.url("/short"), 10000);
    EXPECT_NE(error(server.url("/big")).find("larger than 1000 bytes"), std::string::npos);
    EXPECT_NE(error(server.url("/gone")).find("HTTP 404 Not Found"), std::string::npos);
    EXPECT_NE(error("not a url").find("cannot download not a url"), std::string::npos);

    // The port of an already destroyed server has no listener, so the fetch cannot connect.
    int closed_port = 0;
    {
        LoopbackServer gone({});
        closed_port = gone.port();
    }
    EXPECT_NE(error("http://127.0.0.1:" + std::to_string(closed_port) + "/x").find("cannot download"),
              std::string::npos);
}

TEST(HttpClient, ACancelledClientFetchesNothing) {
    LoopbackServer server({{"/pkg", LoopbackServer::answer("200 OK", "body")}});
    HttpClient client;
    // Calling cancel() before get() is enough for the fetch to be refused.
    client.cancel();
    auto r = client.get(server.url("/pkg"), 1000);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, ErrorCode::network);
}

}  // namespace
