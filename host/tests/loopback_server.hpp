/*
 * Serves canned HTTP answers for tests from one background thread. The constructor binds a
 * loopback socket and reads back the port it got, then starts serve(). serve() accepts one
 * connection at a time, reads up to the blank line, looks the request path up in answers_ and
 * writes the stored text. set() may change answers while that thread runs, so answers_ sits behind
 * mutex_. The destructor ends the loop by shutting the listener down, then joins the thread.
 */
#pragma once
// A bare HTTP server on 127.0.0.1 for tests: every connection gets the canned answer its path
// maps to (status line, headers and body exactly as given, so a test can send a short body),
// then the connection is closed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zama::testing {

class LoopbackServer {
  public:
    explicit LoopbackServer(std::map<std::string, std::string> answers) : answers_(std::move(answers)) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The zeroed sockaddr_in asks for port 0, so the kernel picks a free port; getsockname
        // below reads that port back into port_.
        bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(listener_, 8);
        socklen_t len = sizeof addr;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // The thread starts last, so listener_, port_ and answers_ are ready before serve() reads
        // them.
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackServer() {
        stopping_ = true;
        // Shutting the listener down makes the blocked accept4 fail, so serve() returns and join()
        // below cannot hang.
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        thread_.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int port() const { return port_; }
    void set(const std::string& path, std::string answer) {
        const std::lock_guard lock(mutex_);
        answers_[path] = std::move(answer);
    }
    // How many requests have been answered.
    int requests() const { return requests_; }

    // A whole answer: the status, a Content-Length (the body's own unless given) and the body.
    static std::string answer(const std::string& status, const std::string& body, long length = -1) {
        return "HTTP/1.1 " + status +
               "\r\nContent-Length: " + std::to_string(length < 0 ? static_cast<long>(body.size()) : length) +
               "\r\nConnection: close\r\n\r\n" + body;
    }

  private:
    void serve() {
        while (!stopping_) {
            const int c = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) return;
            std::string request;
            char buf[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = read(c, buf, sizeof buf);
                if (n <= 0) break;
                request.append(buf, static_cast<std::size_t>(n));
            }
            // For "GET /pkg HTTP/1.1" the first space is at 3, so start is 4, the next space is at
            // 8, and path is "/pkg".
            const auto start = request.find(' ') + 1;
            const std::string path = request.substr(start, request.find(' ', start) - start);
            std::string out = answer("404 Not Found", "");
            {
                const std::lock_guard lock(mutex_);
                if (const auto it = answers_.find(path); it != answers_.end()) out = it->second;
            }
            ++requests_;
            for (std::size_t sent = 0; sent < out.size();) {
                // MSG_NOSIGNAL turns a client that hung up early into a send error instead of a
                // SIGPIPE that would end the test process.
                const ssize_t n = send(c, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            close(c);
        }
    }

    std::mutex mutex_;
    std::map<std::string, std::string> answers_;
    std::atomic<int> requests_{0};
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace zama::testing
