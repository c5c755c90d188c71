/*
 * Tests the update service end to end against a loopback HTTP server that serves a feed and a
 * package signed with the test key. UpdaterRig builds the service for version 1.0.2 over a
 * throw-away image file and keeps every event it sends. Each test sets the server's answers with
 * feed() and then drives the service through its command map with call(). The tests check four
 * things: only a newer release is offered; a download reports its progress in order and replaces
 * the image; every bad package leaves the image as it was; and a missing key, an unreadable key or
 * a build without self-update sends no request to the server.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <future>
#include <mutex>
#include <numeric>
#include <string>
#include <vector>

#include "bridge_harness.hpp"
#include "loopback_server.hpp"
#include "services/feed.hpp"
#include "services/updater.hpp"
#include "temp_dir.hpp"
#include "update_fixtures.hpp"

namespace {

using nlohmann::json;
using zama::ErrorCode;
using zama::testing::fixture;
using zama::testing::LoopbackServer;
using zama::testing::read_file;
using zama::testing::signature_of;

// The update service over a loopback server, the real HTTP client and a throw-away image. Work
// posted to "the main loop" runs at once on the service's thread; each call waits for its answer.
struct UpdaterRig {
    // No answers are set at first, so each test calls feed() or set() before any command that
    // reaches the server.
    LoopbackServer server{{}};
    zama::testing::TempDir dir;
    // The image is the only thing in dir, so after an install dir.names() shows whether any
    // temporary file was left behind.
    std::filesystem::path image = dir / "zama-cbt";
    std::mutex mutex;
    // The service's event callback appends to this list, and events_of() reads it, both under
    // mutex.
    std::vector<std::pair<long, json>> events;
    zama::Service service;

    // By default the rig uses the fixture's public key and allows self-update. The image starts as
    // "old image" with mode 0755, so tests can check that a failed install leaves it unchanged and
    // that a successful one keeps the mode.
    explicit UpdaterRig(std::string key = zama::testing::test_key(), bool self_update = true) {
        zama::testing::write_file(image, "old image");
        chmod(image.c_str(), 0755);
        // The feed lists its package only under linux-x86_64-appimage, so an offer appears only if
        // these platform keys select that entry.
        zama::services::UpdaterSetup setup{{server.url("/releases/latest/download/latest.json"), key, self_update},
                                           "1.0.2",
                                           zama::services::platform_keys("linux", "x86_64", "appimage"),
                                           image};
        // Main-loop tasks run at once on the caller's thread, so the service's posted work
        // finishes before its command answers.
        service = zama::services::updater(
            setup, std::make_shared<zama::services::HttpClient>(), [](std::function<void()> task) { task(); },
            [this](long channel, const json& message) {
                const std::lock_guard lock(mutex);
                events.emplace_back(channel, message);
            });
    }

    // signature_file names a minisig fixture, which goes into the feed base64-encoded.
    // package_answer is the whole HTTP response for /pkg, so a test can serve a tampered body, a
    // short body or a false length.
    void feed(const std::string& version, const std::string& signature_file, const std::string& package_answer) {
        const json feed = {
            {"version", version},
            {"notes", "Saves answers sooner."},
            {"pub_date", "2026-05-13T08:30:00Z"},
            {"platforms",
             {{"linux-x86_64-appimage", {{"url", server.url("/pkg")}, {"signature", signature_of(signature_file)}}}}}};
        server.set("/releases/latest/download/latest.json", LoopbackServer::answer("200 OK", feed.dump()));
        server.set("/pkg", package_answer);
    }

    // The promise is shared because the callback may be copied or may outlive this frame. An error
    // answer records its message and code, and an ok answer records its value. A command that does
    // not answer within 20 s fails the test, and the failure names the command.
    zama::testing::Answer call(const std::string& name, const json& args = json::object()) {
        auto promise = std::make_shared<std::promise<zama::testing::Answer>>();
        auto answered = promise->get_future();
        service.commands.at(name)(args, [promise](zama::BridgeResult r) {
            zama::testing::Answer a;
            a.ok = r.ok();
            if (r.ok()) {
                a.value = r.value();
            } else {
                a.error = r.error().message;
                a.code = r.error().code;
            }
            promise->set_value(std::move(a));
        });
        EXPECT_EQ(answered.wait_for(std::chrono::seconds(20)), std::future_status::ready) << name << " never answered";
        return answered.get();
    }

    // Runs check and returns the rid handle that download_and_install takes, or -1 when the answer
    // has none.
    long offer() {
        auto checked = call("check");
        EXPECT_TRUE(checked.ok) << checked.error;
        return checked.value.value("rid", -1L);
    }

    // Every stored event must be on the given channel. The messages come back in the order the
    // service sent them.
    std::vector<json> events_of(long channel) {
        const std::lock_guard lock(mutex);
        std::vector<json> out;
        for (const auto& [c, m] : events) {
            EXPECT_EQ(c, channel);
            out.push_back(m);
        }
        return out;
    }
};

// The unchanged fixture package, which is the file that the *.minisig fixtures sign.
std::string package_answer() {
    return LoopbackServer::answer("200 OK", fixture("package.bin"));
}

TEST(Updater, OffersANewerReleaseAndNothingElse) {
    UpdaterRig rig;
    rig.feed("1.0.3", "package.bin.minisig", package_answer());
    auto offered = rig.call("check");
    ASSERT_TRUE(offered.ok) << offered.error;
    EXPECT_TRUE(offered.value["rid"].is_number_integer());
    EXPECT_EQ(offered.value["currentVersion"], "1.0.2");
    EXPECT_EQ(offered.value["version"], "1.0.3");
    EXPECT_EQ(offered.value["date"], "2026-05-13T08:30:00Z");
    EXPECT_EQ(offered.value["body"], "Saves answers sooner.");
    EXPECT_EQ(offered.value["rawJson"]["platforms"]["linux-x86_64-appimage"]["url"], rig.server.url("/pkg"));

    // A feed that announces the current version gives a null answer, not an error.
    rig.feed("1.0.2", "package.bin.minisig", package_answer());
    auto same = rig.call("check");
    ASSERT_TRUE(same.ok) << same.error;
    EXPECT_TRUE(same.value.is_null());

    // A feed that cannot be read as a release is an error coded bad_feed, not "nothing new".
    rig.server.set("/releases/latest/download/latest.json", LoopbackServer::answer("200 OK", R"({"version":"x"})"));
    auto broken = rig.call("check");
    ASSERT_FALSE(broken.ok);
    EXPECT_EQ(broken.code, ErrorCode::bad_feed);
}

TEST(Updater, DownloadsWithEventsInOrderThenVerifiesAndInstalls) {
    UpdaterRig rig;
    rig.feed("1.0.3", "package.bin.minisig", package_answer());
    const long rid = rig.offer();
    // Channel 7 is the channel that events_of(7) expects every event to carry.
    auto done = rig.call("download_and_install", {{"rid", rid}, {"onEvent", {{"channel", 7}}}});
    ASSERT_TRUE(done.ok) << done.error;
    EXPECT_TRUE(done.value.is_null());

    const std::string package = fixture("package.bin");
    EXPECT_EQ(read_file(rig.image), package);
    struct stat st {};
    stat(rig.image.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    // Only the image is left in the folder, so the download left no temporary files behind.
    EXPECT_EQ(rig.dir.names(), std::vector<std::string>{"zama-cbt"});

    const auto events = rig.events_of(7);
    ASSERT_GE(events.size(), 3u);
    // Started carries the full length, and Finished comes last with empty data. Every event
    // between them is a Progress event, and their chunkLength values add up to the package size.
    EXPECT_EQ(events.front(), (json{{"event", "Started"}, {"data", {{"contentLength", package.size()}}}}));
    EXPECT_EQ(events.back(), (json{{"event", "Finished"}, {"data", json::object()}}));
    std::size_t received = 0;
    for (std::size_t i = 1; i + 1 < events.size(); ++i) {
        EXPECT_EQ(events[i]["event"], "Progress");
        received += events[i]["data"]["chunkLength"].get<std::size_t>();
    }
    EXPECT_EQ(received, package.size());
}

TEST(Updater, ABadPackageLeavesTheImageAsItWas) {
    struct Case {
        const char* what;
        const char* signature;
        std::string answer;
        ErrorCode code;
        const char* error;
    };
    std::string tampered = fixture("package.bin");
    // Flips the lowest bit of the first byte, so the signature no longer matches.
    tampered[0] ^= 1;
    const std::vector<Case> cases = {
        {"another key", "package.bin.other-key.minisig", package_answer(), ErrorCode::bad_signature,
         "signed with another key"},
        {"a tampered file", "package.bin.minisig", LoopbackServer::answer("200 OK", tampered), ErrorCode::bad_signature,
         "does not match"},
        {"a short download", "package.bin.minisig", LoopbackServer::answer("200 OK", fixture("package.bin"), 5000),
         ErrorCode::network, "cannot download"},
        // Announced far beyond the cap: refused before any of it is read or memory set aside.
        {"a download announced as 4 GB", "package.bin.minisig", LoopbackServer::answer("200 OK", "", 4'000'000'000L),
         ErrorCode::network, "larger than 1073741824 bytes"},
        // Signed by the right key, but as another release: a rollback served as the newer version.
        {"an older release offered as 1.0.3", "package.bin.rolled-back.minisig", package_answer(),
         ErrorCode::bad_signature, "is for version 1.0.1, not 1.0.3"},
        {"a package signed for another platform", "package.bin.other-platform.minisig", package_answer(),
         ErrorCode::bad_signature, "is for the platform linux-aarch64, not this one"},
        {"a signature that names no version", "package.bin.no-version.minisig", package_answer(),
         ErrorCode::bad_signature, "does not say which version and platform it is for"},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh rig, so each one starts from "old image" and an empty event list.
        UpdaterRig rig;
        rig.feed("1.0.3", c.signature, c.answer);
        const long rid = rig.offer();
        auto done = rig.call("download_and_install", {{"rid", rid}, {"onEvent", {{"channel", 1}}}});
        ASSERT_FALSE(done.ok) << c.what;
        EXPECT_EQ(done.code, c.code) << c.what << ": " << done.error;
        EXPECT_NE(done.error.find(c.error), std::string::npos) << c.what << ": " << done.error;
        EXPECT_EQ(read_file(rig.image), "old image") << c.what;
        EXPECT_EQ(rig.dir.names(), std::vector<std::string>{"zama-cbt"}) << c.what;
    }
}

TEST(Updater, WithoutAKeyThereIsNoCheckAtAllAndItSaysSoOnceAtStart) {
    // An empty key and a key of only whitespace both count as no key.
    for (const std::string key : {"", " \n"}) {
        ::testing::internal::CaptureStderr();
        UpdaterRig rig(key);
        const std::string said = ::testing::internal::GetCapturedStderr();
        // The notice is written once, when the service is built.
        EXPECT_EQ(said, "ZAMA CBT: self-update is off: this build has no update key\n");
        rig.feed("1.0.3", "package.bin.minisig", package_answer());
        ::testing::internal::CaptureStderr();
        for (int i = 0; i < 2; ++i) {
            auto checked = rig.call("check");
            ASSERT_TRUE(checked.ok) << checked.error;  // quiet: nothing for the page to log
            EXPECT_TRUE(checked.value.is_null());
        }
        auto install = rig.call("download_and_install", {{"rid", 1}, {"onEvent", {{"channel", 1}}}});
        EXPECT_EQ(install.code, ErrorCode::not_supported);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        // Neither the feed nor the package was requested.
        EXPECT_EQ(rig.server.requests(), 0);
    }
}

TEST(Updater, AKeyThatCannotBeReadRefusesEveryCheckAndAsksNobody) {
    // A key string that is present but cannot be read refuses every command. This is unlike an
    // absent key, whose check quietly answers null.
    UpdaterRig rig("bm90IGEga2V5");
    rig.feed("1.0.3", "package.bin.minisig", package_answer());
    for (const char* command : {"check", "download_and_install"}) {
        auto refused = rig.call(command, {{"rid", 1}, {"onEvent", {{"channel", 1}}}});
        ASSERT_FALSE(refused.ok) << command;
        // The error must begin with this prefix.
        EXPECT_EQ(refused.error.rfind("updates are refused: ", 0), 0u) << refused.error;
    }
    EXPECT_EQ(rig.server.requests(), 0);
}

TEST(Updater, ABuildThatDoesNotUpdateItselfOffersNothing) {
    // The key is valid but self-update is off. Check answers null and install answers
    // not_supported, and the server is never asked.
    UpdaterRig rig(zama::testing::test_key(), false);
    rig.feed("1.0.3", "package.bin.minisig", package_answer());
    auto checked = rig.call("check");
    ASSERT_TRUE(checked.ok) << checked.error;
    EXPECT_TRUE(checked.value.is_null());
    auto install = rig.call("download_and_install", {{"rid", 1}, {"onEvent", {{"channel", 1}}}});
    EXPECT_EQ(install.code, ErrorCode::not_supported);
    EXPECT_EQ(rig.server.requests(), 0);
}

TEST(Updater, DownloadWantsAHandleFromCheckAndAChannel) {
    UpdaterRig rig;
    rig.feed("1.0.3", "package.bin.minisig", package_answer());
    const long rid = rig.offer();
    // The call has no rid.
    EXPECT_EQ(rig.call("download_and_install", {{"onEvent", {{"channel", 1}}}}).code, ErrorCode::invalid_argument);
    // The call has no onEvent.
    EXPECT_EQ(rig.call("download_and_install", {{"rid", rid}}).code, ErrorCode::invalid_argument);
    // onEvent is a string, not an object that holds a channel.
    EXPECT_EQ(rig.call("download_and_install", {{"rid", rid}, {"onEvent", "7"}}).code, ErrorCode::invalid_argument);
    // A rid that check never handed out is not_found, and the image stays as it was.
    auto unknown = rig.call("download_and_install", {{"rid", rid + 1}, {"onEvent", {{"channel", 1}}}});
    EXPECT_EQ(unknown.code, ErrorCode::not_found);
    EXPECT_EQ(read_file(rig.image), "old image");
}

}  // namespace
