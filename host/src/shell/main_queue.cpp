#include "shell/main_queue.hpp"

namespace zama::shell {

MainQueue::~MainQueue() {
    close();
    // Dropped here, on the main thread: a task may hold what only the main thread may release.
    std::deque<std::function<void()>> dropped;
    const std::lock_guard lock(mutex_);
    dropped.swap(tasks_);
}

void MainQueue::close() {
    const std::lock_guard lock(mutex_);
    closed_ = true;
    if (source_) g_source_remove(source_);
    source_ = 0;
}

void MainQueue::post(std::function<void()> task) {
    const std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    // One idle source at a time drains everything posted so far, so order is kept.
    if (!source_ && !closed_) source_ = g_idle_add(drain, this);
}

gboolean MainQueue::drain(gpointer self) {
    auto* queue = static_cast<MainQueue*>(self);
    std::deque<std::function<void()>> batch;
    {
        const std::lock_guard lock(queue->mutex_);
        batch.swap(queue->tasks_);
        queue->source_ = 0;
    }
    for (auto& task : batch) task();
    return G_SOURCE_REMOVE;
}

}  // namespace zama::shell
