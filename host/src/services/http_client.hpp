#pragma once
// Fetching a file over HTTP(S) with libsoup, for the update service's own threads.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.hpp"

struct _GCancellable;

namespace zama::services {

// What a caller hears while a body arrives, on the fetching thread. With a `sink`, each piece
// of the body goes to it as it arrives and is not kept (the fetch then returns an empty body):
// a large file is streamed to disk rather than held in memory. A sink's error ends the fetch.
struct FetchProgress {
    std::function<void(std::optional<std::uint64_t> content_length)> started;
    std::function<void(std::size_t bytes)> chunk;
    std::function<Status(std::span<const std::uint8_t> piece)> sink;
};

// Where the update service gets its files; the tests stand in for it.
class Fetcher {
  public:
    virtual ~Fetcher() = default;
    // The whole body of a GET, blocking. Fails with network, saying why.
    virtual Result<std::vector<std::uint8_t>> get(const std::string& url, std::size_t limit,
                                                  const FetchProgress& progress = {}) const = 0;
    // Ends fetches in flight and refuses later ones; callable from any thread.
    virtual void cancel() = 0;
};

class HttpClient final : public Fetcher {
  public:
    HttpClient();
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Redirects are followed. Fails on an address libsoup cannot use, a connection that cannot
    // be made, a status other than 2xx, a body longer than `limit` bytes (an announced length
    // above it fails before any of the body is read or memory set aside for it), or a body
    // shorter than the length its server announced.
    Result<std::vector<std::uint8_t>> get(const std::string& url, std::size_t limit,
                                          const FetchProgress& progress = {}) const override;
    void cancel() override;

  private:
    _GCancellable* cancellable_;
};

}  // namespace zama::services
