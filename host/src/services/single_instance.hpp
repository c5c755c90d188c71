#pragma once
// One running application per user data folder, so two windows never write the same stored
// answers. The first start holds an advisory lock on `instance.lock` in the folder for its whole
// life (the kernel drops it when the process ends, however it ends, so a killed application
// never blocks the next start) and answers on the socket `instance.sock` beside it; a second
// start asks the first over that socket to bring its window to the front, and exits.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace zama::services {

// What the first instance answers a second start.
inline constexpr std::string_view kRaiseRequest = "raise\n";
inline constexpr std::string_view kRaisedAnswer = "raised\n";
inline constexpr std::string_view kClosingAnswer = "closing\n";

// Held by the running instance: the lock and the listening socket. Both descriptors are
// close-on-exec, so neither a relaunched image nor a child process keeps them.
class Instance {
  public:
    Instance(int lock_fd, int listen_fd) : lock_fd_(lock_fd), listen_fd_(listen_fd) {}
    ~Instance();
    Instance(Instance&& other) noexcept;
    Instance& operator=(Instance&& other) noexcept;
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // Non-blocking; -1 when the socket could not be made (the lock still holds).
    int listen_fd() const { return listen_fd_; }

  private:
    int lock_fd_ = -1;
    int listen_fd_ = -1;
};

struct ClaimTimes {
    // How long a second start waits for the running instance's answer.
    std::chrono::milliseconds answer{2000};
    // How long it waits for the lock of an instance that is closing (or does not answer).
    std::chrono::milliseconds closing{10000};
};

// Takes the folder's lock (making the folder when missing). While another process holds it, asks
// that one to raise its window: when it did, the error is `busy`; while it is closing (or not yet
// listening) waits for the lock and takes it once free; when the lock stays held past
// `times.closing`, the error is `unavailable`. A folder or lock file that cannot be made is `io`.
Result<Instance> claim_instance(const std::filesystem::path& dir, ClaimTimes times = {});

// Reads one request from an accepted connection and answers it: `raised` after calling
// `raise()` when `open` is true, `closing` otherwise. Returns whether the request was a raise.
bool answer_second_start(int connection, bool open, const std::function<void()>& raise);

}  // namespace zama::services
