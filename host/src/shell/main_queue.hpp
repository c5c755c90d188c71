#pragma once
// Tasks from other threads, run on the main loop one after another in the order they were
// posted: the update service's answers and download events reach the page through it.
#include <glib.h>

#include <deque>
#include <functional>
#include <mutex>

#include "core/bridge.hpp"

namespace zama::shell {

class MainQueue {
  public:
    MainQueue() = default;
    // Tasks still waiting are dropped; threads that post must have ended by now.
    ~MainQueue();
    MainQueue(const MainQueue&) = delete;
    MainQueue& operator=(const MainQueue&) = delete;

    // Callable from any thread.
    void post(std::function<void()> task);
    // Once the loop has ended: nothing more runs, and what is posted waits to be dropped here.
    void close();
    Post poster() {
        return [this](std::function<void()> task) { post(std::move(task)); };
    }

  private:
    static gboolean drain(gpointer self);

    std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
    guint source_ = 0;  // the idle source that will drain the queue, while one is pending
    bool closed_ = false;
};

}  // namespace zama::shell
