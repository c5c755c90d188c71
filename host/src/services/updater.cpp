/*
 * Builds the "updater" service around one Updater shared by its two commands. check fetches the
 * feed on a worker thread, picks a newer release for this build's platform keys, then posts back
 * to the main loop, which stores the release in Offers under a fresh handle and replies with it.
 * download_and_install finds that handle, marks an install as running, and on another worker
 * streams the package to a staged file beside the image, verifying the minisign signature before
 * the file is committed. Workers never touch Updater itself: they capture copies of the shared
 * fetcher, post function, sink and Offers, and reach the page only through post. Destroying the
 * Updater cancels the fetcher and joins every worker.
 */
#include "services/updater.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <map>
#include <system_error>
#include <thread>
#include <utility>

#include "services/feed.hpp"
#include "services/install.hpp"
#include "services/minisign.hpp"
#include "services/release_comment.hpp"

namespace zama::services {

namespace {
using nlohmann::json;

// The size bound handed to fetcher.get: 1 << 20 = 1,048,576 bytes for the feed, and 1 << 30 =
// 1,073,741,824 for a package.
constexpr std::size_t kFeedLimit = std::size_t{1} << 20;
constexpr std::size_t kPackageLimit = std::size_t{1} << 30;
// Only used as the command name in argument errors.
constexpr std::string_view kDownload = "plugin:updater|download_and_install";

#if defined(__x86_64__)
// Picked at compile time from the target; this_platform passes it to platform_keys, so the feed
// keys name this processor.
constexpr const char* kProcessor = "x86_64";
#elif defined(__aarch64__)
constexpr const char* kProcessor = "aarch64";
#elif defined(__i386__)
constexpr const char* kProcessor = "i686";
#elif defined(__arm__)
constexpr const char* kProcessor = "armv7";
#else
constexpr const char* kProcessor = "unknown";
#endif

// Offers made to the page, by handle. Main thread only.
struct Offers {
    // Starts at 1 and is only ever incremented, so each handle given out is unique for the
    // service's life.
    long next = 1;
    // Entries are only added, never erased here, so a handle stays valid after an install attempt
    // and can be passed again.
    std::map<long, Release> by_rid;
    // Set in download_and_install before its worker starts; cleared by the worker's posted reply,
    // or at once when the thread cannot start.
    bool installing = false;
};

// "date" is null when the release has none, and "body" is null when its notes are empty.
json handle(long rid, const std::string& current, const Release& r) {
    return {{"rid", rid},
            {"currentVersion", current},
            {"version", r.version},
            {"date", r.date ? json(*r.date) : json(nullptr)},
            {"body", r.notes.empty() ? json(nullptr) : json(r.notes)},
            {"rawJson", r.raw}};
}

// A build without a key has no update check at all: it asks no feed and reports nothing.
bool has_key(const UpdaterConfig& config) {
    // A key counts only when it has a non-blank character, so an empty or all-whitespace key means
    // no update check. The cast to unsigned char keeps isspace defined for bytes above 127.
    return std::any_of(config.public_key.begin(), config.public_key.end(),
                       [](unsigned char c) { return !std::isspace(c); });
}

Result<minisign::PublicKey> trusted_key(const UpdaterConfig& config) {
    auto key = minisign::read_public_key(config.public_key);
    // Keeps the error code and only prefixes the message.
    if (!key) return Error{key.error().code, "updates are refused: " + key.error().message};
    return key;
}

// Download (streamed to a file beside the image), verify, install. `send` hands one event to
// the page's channel. The signature's trusted comment must name the offered version and this
// platform: it is read before the download (a quick refusal) and holds once the signature
// verifies, since minisign's global signature covers it.
Status install_update(const Fetcher& fetcher, const Release& release, const minisign::PublicKey& key,
                      const std::vector<std::string>& platforms, const std::filesystem::path& image,
                      const std::function<void(json)>& send) {
    // The signature is parsed before anything is fetched, so a malformed one or a comment naming
    // another version or platform fails without a download.
    auto signature = minisign::read_signature(release.signature);
    if (!signature) return signature.error();
    if (auto named = signed_as(signature->trusted_comment, release, platforms); !named) return named.error();
    auto staged = StagedFile::beside(image);
    if (!staged) return staged.error();

    FetchProgress progress;
    // "contentLength" is set only when the length is known; otherwise data is an empty object.
    progress.started = [&](std::optional<std::uint64_t> length) {
        json data = json::object();
        if (length) data["contentLength"] = *length;
        send({{"event", "Started"}, {"data", data}});
    };
    progress.chunk = [&](std::size_t bytes) { send({{"event", "Progress"}, {"data", {{"chunkLength", bytes}}}}); };
    // Each piece goes straight to the staged file, and the append's result is returned to the
    // fetcher.
    progress.sink = [&](std::span<const std::uint8_t> piece) { return (*staged)->append(piece); };
    // A failed fetch returns here, so "Finished" is sent only after a complete download.
    if (auto fetched = fetcher.get(release.url, kPackageLimit, progress); !fetched) return fetched.error();
    send({{"event", "Finished"}, {"data", json::object()}});

    // Nothing replaces the image before the file, as read back from the disk, verifies.
    return (*staged)->commit([&](std::span<const std::uint8_t> written) -> Status {
        // The signature is checked over the bytes as committed, and only then is the trusted
        // comment checked again.
        if (auto ok = minisign::verify(key, *signature, written); !ok) return ok.error();
        return signed_as(signature->trusted_comment, release, platforms);
    });
}

class Updater {
  public:
    // The version is parsed once, here; when it cannot be parsed, every check answers that error.
    Updater(UpdaterSetup setup, std::shared_ptr<Fetcher> fetcher, Post post, EventSink events)
        : setup_(std::move(setup)),
          fetcher_(std::move(fetcher)),
          post_(std::move(post)),
          events_(std::move(events)),
          current_(parse_version(setup_.current_version)) {}

    // Cancel comes before the joins so running fetches can end. Each thread must be joined,
    // because destroying a joinable std::thread calls std::terminate.
    ~Updater() {
        fetcher_->cancel();
        for (auto& w : workers_) w.thread.join();
    }
    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;

    void check(const Reply& reply) {
        // Self-update off or no key answers null, meaning nothing to offer, before the key is even
        // read, so such a build never asks the feed.
        if (!setup_.config.self_update || !has_key(setup_.config)) return reply(json(nullptr));
        if (auto key = trusted_key(setup_.config); !key) return reply(key.error());
        if (!current_) return reply(current_.error());
        auto started = spawn(
            [fetcher = fetcher_, post = post_, offers = offers_, setup = setup_, current = *current_, reply]() mutable {
                auto feed = fetcher->get(setup.config.endpoint, kFeedLimit);
                // The feed's bytes are viewed as text in place, not copied. A failed fetch is
                // turned into the same Result type, so the posted callback has a single path.
                Result<std::optional<Release>> found =
                    feed ? newer_release(std::string_view(reinterpret_cast<const char*>(feed->data()), feed->size()),
                                         setup.platforms, current)
                         : Result<std::optional<Release>>(feed.error());
                // The handle is assigned in the posted callback, not on the worker, so next and
                // by_rid only change on the main loop.
                post([offers, reply = std::move(reply), found = std::move(found), version = setup.current_version] {
                    if (!found) return reply(found.error());
                    if (!*found) return reply(json(nullptr));
                    // The first offer gets handle 1 and the next 2; each check that finds a
                    // release adds a new handle, even for the same version.
                    const long rid = offers->next++;
                    offers->by_rid.emplace(rid, **found);
                    reply(handle(rid, version, **found));
                });
            });
        // The reply is sent here only when no thread was started; otherwise the worker's posted
        // callback sends it.
        if (!started) reply(started.error());
    }

    void download_and_install(const json& args, const Reply& reply) {
        // Checks run in a fixed order: self-update, key present, key readable, rid,
        // onEvent.channel, known handle, no install running. The first one that fails is the
        // answer.
        if (!setup_.config.self_update) {
            return reply(Error{ErrorCode::not_supported, "this installation is updated by its package manager"});
        }
        if (!has_key(setup_.config)) {
            return reply(Error{ErrorCode::not_supported, "this build has no update key and does not update itself"});
        }
        auto key = trusted_key(setup_.config);
        if (!key) return reply(key.error());
        const auto rid = args.find("rid");
        if (rid == args.end() || !rid->is_number_integer()) {
            return reply(argument_error(kDownload, "rid", "the update's handle from check"));
        }
        const auto on_event = args.find("onEvent");
        if (on_event == args.end() || !on_event->is_object() || !on_event->contains("channel") ||
            !(*on_event)["channel"].is_number_integer()) {
            return reply(argument_error(kDownload, "onEvent", "a channel"));
        }
        // A rid that is an integer but was never handed out ends in not_found.
        const auto offer = offers_->by_rid.find(rid->get<long>());
        if (offer == offers_->by_rid.end()) {
            return reply(Error{ErrorCode::not_found, "no update with handle " + rid->dump() + "; check again"});
        }
        if (offers_->installing) return reply(Error{ErrorCode::busy, "an update is already being installed"});
        // Set before the worker starts, so a second request that arrives while this install runs
        // is answered busy.
        offers_->installing = true;

        const long channel = (*on_event)["channel"].get<long>();
        auto started =
            spawn([fetcher = fetcher_, post = post_, events = events_, offers = offers_, release = offer->second,
                   key = *key, platforms = setup_.platforms, image = setup_.image, channel, reply]() mutable {
                // Each event is posted to the main loop rather than sent from the worker; an empty
                // sink drops it.
                const auto send = [&](json message) {
                    post([events, channel, message = std::move(message)] {
                        if (events) events(channel, message);
                    });
                };
                Status done = install_update(*fetcher, release, key, platforms, image, send);
                // Clearing the flag and replying happen in one posted callback, so a new install
                // can only begin once this one has answered.
                post([offers, reply = std::move(reply), done = std::move(done)] {
                    offers->installing = false;
                    reply(done ? BridgeResult(nullptr) : BridgeResult(done.error()));
                });
            });
        if (!started) {
            // The flag set above is undone, or every later install would be refused as busy.
            offers_->installing = false;
            reply(started.error());
        }
    }

  private:
    // finished is shared with the thread so spawn can tell, without blocking, which threads have
    // completed their work.
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    // Runs work on a thread of its own; threads that have finished are joined first.
    Status spawn(std::function<void()> work) {
        // Only threads that have set finished are joined, and each has already run its work, so
        // these joins wait at most for the thread to exit.
        std::erase_if(workers_, [](Worker& w) {
            if (!w.finished->load()) return false;
            w.thread.join();
            return true;
        });
        auto finished = std::make_shared<std::atomic<bool>>(false);
        try {
            // Constructing the std::thread can throw std::system_error; it is caught below and
            // becomes an unavailable error.
            workers_.push_back({std::thread([work = std::move(work), finished]() mutable {
                                    work();
                                    work = nullptr;  // what it holds goes before the thread counts as finished
                                    finished->store(true);
                                }),
                                finished});
        } catch (const std::system_error& e) {
            return Error{ErrorCode::unavailable, std::string("cannot start the update's thread: ") + e.what()};
        }
        return Done{};
    }

    const UpdaterSetup setup_;
    const std::shared_ptr<Fetcher> fetcher_;
    const Post post_;
    const EventSink events_;
    const Result<Version> current_;
    // Shared with the workers' posted callbacks, which may run after the call that spawned them
    // has returned.
    const std::shared_ptr<Offers> offers_ = std::make_shared<Offers>();
    std::vector<Worker> workers_;
};
}  // namespace

// Delegates the order of the keys to platform_keys.
std::vector<std::string> this_platform() {
    return platform_keys("linux", kProcessor, "appimage");
}

Service updater(UpdaterSetup setup, std::shared_ptr<Fetcher> fetcher, Post post, EventSink events) {
    // The note is printed each time a service is built with self-update on but no key.
    if (setup.config.self_update && !has_key(setup.config)) {
        std::fputs("ZAMA CBT: self-update is off: this build has no update key\n", stderr);
    }
    // Both command lambdas hold this shared pointer, so the Updater lives as long as either
    // command is kept.
    auto u = std::make_shared<Updater>(std::move(setup), std::move(fetcher), std::move(post), std::move(events));
    Service s{"updater", {}};
    s.commands["check"] = [u](const json&, const Reply& reply) { u->check(reply); };
    s.commands["download_and_install"] = [u](const json& args, const Reply& reply) {
        u->download_and_install(args, reply);
    };
    return s;
}

}  // namespace zama::services
