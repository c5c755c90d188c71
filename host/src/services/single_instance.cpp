/*
 * Keeps one running instance per folder with an exclusive flock on a lock file, and lets a second
 * start reach the holder through a Unix socket beside it. claim_instance retries the lock every
 * 100 ms until times.closing has passed, asking the holder on each try to raise its window;
 * answer_second_start replies to a connection made to the listening socket. Instance owns both
 * descriptors and closes them when destroyed or moved over.
 */
#include "services/single_instance.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace zama::services {

namespace {
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
namespace fs = std::filesystem;

constexpr const char* kLockFile = "instance.lock";
constexpr const char* kSocketFile = "instance.sock";
constexpr milliseconds kRetryEvery{100};

bool try_lock(int fd) {
    for (;;) {
        // Non-blocking, so a held lock fails at once; only an interrupted call is retried.
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EINTR) return false;
    }
}

bool socket_address(const fs::path& file, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    const std::string& text = file.native();
    // The path and its terminating zero must fit in sun_path; a longer path gives no socket rather
    // than a cut one.
    if (text.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

void set_timeouts(int fd, milliseconds limit) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(limit.count() / 1000);
    // Example: a 1500 ms limit becomes 1 s and 500000 µs.
    tv.tv_usec = static_cast<suseconds_t>((limit.count() % 1000) * 1000);
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// Reads until a newline, the peer's end, the time limit, or `limit` bytes.
std::string read_line(int fd, std::size_t limit = 64) {
    std::string text;
    char c = 0;
    while (text.size() < limit) {
        // One byte per read so nothing after the newline is taken; a timeout, end of stream or
        // error ends the line with what was read.
        const ssize_t n = read(fd, &c, 1);
        if (n == 1) {
            text.push_back(c);
            if (c == '\n') break;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    return text;
}

bool write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE; a
        // zero-byte send counts as failure too.
        const ssize_t n = send(fd, text.data(), text.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The running instance's answer to a raise request; empty when nobody answered.
std::string ask_to_raise(const fs::path& file, milliseconds limit) {
    sockaddr_un address;
    if (!socket_address(file, address)) return {};
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return {};
    set_timeouts(fd, limit);
    std::string answer;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && write_all(fd, kRaiseRequest)) {
        answer = read_line(fd);
    }
    close(fd);
    return answer;
}

// Only the lock's holder gets here, so a socket file left behind is a dead instance's.
int listen_on(const fs::path& file) {
    sockaddr_un address;
    if (!socket_address(file, address)) return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    // Removes a leftover socket file, since bind fails when the path exists.
    unlink(file.c_str());
    // On any failure the lock is still kept and the Instance gets -1 for its listener.
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || chmod(file.c_str(), 0600) != 0 ||
        listen(fd, 4) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}
}  // namespace

Instance::~Instance() {
    if (listen_fd_ >= 0) close(listen_fd_);
    if (lock_fd_ >= 0) close(lock_fd_);  // closing the last descriptor drops the lock
}

Instance::Instance(Instance&& other) noexcept
    : lock_fd_(std::exchange(other.lock_fd_, -1)), listen_fd_(std::exchange(other.listen_fd_, -1)) {}

Instance& Instance::operator=(Instance&& other) noexcept {
    if (this != &other) {
        // Closes this object's own descriptors, dropping its lock, before taking the other's; the
        // other is left with -1 in both.
        this->~Instance();
        lock_fd_ = std::exchange(other.lock_fd_, -1);
        listen_fd_ = std::exchange(other.listen_fd_, -1);
    }
    return *this;
}

Result<Instance> claim_instance(const fs::path& dir, ClaimTimes times) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return Error{ErrorCode::io, "cannot make " + dir.string() + ": " + ec.message()};
    const fs::path lock_file = dir / kLockFile;
    const int fd = open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return Error{ErrorCode::io, "cannot open " + lock_file.string() + ": " + std::strerror(errno)};

    const auto deadline = Clock::now() + times.closing;
    while (!try_lock(fd)) {
        // Held: a running instance raises its window; one that is closing lets go soon.
        if (ask_to_raise(dir / kSocketFile, times.answer) == kRaisedAnswer) {
            close(fd);
            return Error{ErrorCode::busy, "ZAMA CBT is already running; its window was brought to the front"};
        }
        if (Clock::now() >= deadline) {
            close(fd);
            return Error{ErrorCode::unavailable, "ZAMA CBT is already running but does not answer"};
        }
        std::this_thread::sleep_for(kRetryEvery);
    }
    return Instance(fd, listen_on(dir / kSocketFile));
}

bool answer_second_start(int connection, bool open, const std::function<void()>& raise) {
    // The listening socket is non-blocking; its connections are read with a short limit so a
    // silent peer never holds the window's loop.
    const int flags = fcntl(connection, F_GETFL);
    // Clears O_NONBLOCK so the timeouts below govern reads and writes instead of failing at once.
    if (flags >= 0) fcntl(connection, F_SETFL, flags & ~O_NONBLOCK);
    set_timeouts(connection, milliseconds(500));
    const bool asked = read_line(connection) == kRaiseRequest;
    if (asked) {
        // A closing instance does not raise and says so, which keeps the asking side retrying the
        // lock.
        if (open && raise) raise();
        write_all(connection, open ? kRaisedAnswer : kClosingAnswer);
    }
    close(connection);
    return asked;
}

}  // namespace zama::services
