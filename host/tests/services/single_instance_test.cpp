#include "services/single_instance.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "temp_dir.hpp"

namespace {

using namespace std::chrono_literals;
using zama::ErrorCode;
using zama::services::answer_second_start;
using zama::services::claim_instance;
using zama::services::ClaimTimes;
using zama::services::Instance;

// Short waits: these tests never wait for anything that answers.
constexpr ClaimTimes kQuick{200ms, 600ms};

// Answers the instance's socket the way the running window does, on a thread of its own.
class Answerer {
  public:
    Answerer(const Instance& instance, bool open) : fd_(instance.listen_fd()), open_(open) {
        thread_ = std::thread([this] {
            while (!stop_) {
                const int connection = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
                if (connection < 0) {
                    std::this_thread::sleep_for(10ms);
                    continue;
                }
                answer_second_start(connection, open_, [this] { ++raised; });
                ++answered;
            }
        });
    }
    ~Answerer() {
        stop_ = true;
        thread_.join();
    }
    std::atomic<int> raised{0};
    std::atomic<int> answered{0};

  private:
    int fd_;
    bool open_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(SingleInstance, TheFirstStartHoldsTheFolderAndASecondRaisesItsWindowAndGoes) {
    zama::testing::TempDir dir;
    auto first = claim_instance(dir / "data", kQuick);  // the folder is made
    ASSERT_TRUE(first) << first.error().message;
    EXPECT_GE(first->listen_fd(), 0);
    Answerer window(*first, true);

    auto second = claim_instance(dir / "data", kQuick);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().code, ErrorCode::busy) << second.error().message;
    EXPECT_EQ(window.raised.load(), 1);

    auto third = claim_instance(dir / "data", kQuick);
    EXPECT_FALSE(third);
    EXPECT_EQ(window.raised.load(), 2);
}

TEST(SingleInstance, AStartWhileTheWindowClosesWaitsAndTakesOver) {
    zama::testing::TempDir dir;
    auto first = std::make_unique<Instance>(std::move(claim_instance(dir.path(), kQuick)).value());
    std::optional<Answerer> closing;
    closing.emplace(*first, false);
    // The closing instance ends a little later, as the window's grace runs out.
    std::thread ends([&] {
        std::this_thread::sleep_for(250ms);
        closing.reset();
        first.reset();
    });
    const auto started = std::chrono::steady_clock::now();
    auto second = claim_instance(dir.path(), {200ms, 5000ms});
    ends.join();
    ASSERT_TRUE(second) << second.error().message;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
    EXPECT_GE(second->listen_fd(), 0);  // its own socket, in place of the one that went
}

TEST(SingleInstance, AKilledApplicationNeverBlocksTheNextStart) {
    zama::testing::TempDir dir;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto held = claim_instance(dir.path(), kQuick);
        const char byte = held ? 1 : 0;
        if (write(ready[1], &byte, 1) != 1) _exit(2);
        pause();  // until killed, holding the lock and leaving its socket file behind
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1);
    // While it runs (and answers nobody), a start is refused once the wait is over.
    auto blocked = claim_instance(dir.path(), kQuick);
    ASSERT_FALSE(blocked);
    EXPECT_EQ(blocked.error().code, ErrorCode::unavailable);

    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    const auto started = std::chrono::steady_clock::now();
    auto next = claim_instance(dir.path(), kQuick);
    ASSERT_TRUE(next) << next.error().message;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 150ms);
    EXPECT_GE(next->listen_fd(), 0);
}

TEST(SingleInstance, NeitherTheLockNorTheSocketReachesAProgramItStarts) {
    zama::testing::TempDir dir;
    auto held = claim_instance(dir.path(), kQuick);
    ASSERT_TRUE(held) << held.error().message;
    // A started program (a relaunched image, the engine's processes) lists its open files.
    const std::string out = (dir / "fds.txt").string();
    const std::string command = "ls -l /proc/self/fd/ > '" + out + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream listing(out);
    const std::string text((std::istreambuf_iterator<char>(listing)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("fds.txt"), std::string::npos) << text;  // the listing is the child's own
    EXPECT_EQ(text.find("instance.lock"), std::string::npos) << text;
    EXPECT_EQ(text.find("socket:"), std::string::npos) << text;
}

TEST(SingleInstance, AFolderThatCannotBeMadeIsAnIoError) {
    zama::testing::TempDir dir;
    std::ofstream(dir / "file") << "x";
    auto claim = claim_instance(dir / "file" / "data", kQuick);
    ASSERT_FALSE(claim);
    EXPECT_EQ(claim.error().code, ErrorCode::io);
}

}  // namespace
