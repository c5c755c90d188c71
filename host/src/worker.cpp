/*
 * Builds the application context on a thread of its own with an 8 MiB stack and waits for it, so
 * the build gets that stack whatever the caller's stack is. On failure it prints a message, sets
 * *status and returns nothing.
 */
#include <pthread.h>

#include <cstdio>
#include <exception>

#include "app.hpp"

namespace zama {

namespace {
struct ContextJob {
    const assets::AssetTable* assets = nullptr;
    std::optional<Context> context;
    std::string error;
};

void* build_job(void* p) {
    auto* job = static_cast<ContextJob*>(p);
    // An exception cannot cross the join, so its text is carried back in the job and context stays
    // empty.
    try {
        job->context = build_context(*job->assets);
    } catch (const std::exception& e) {
        job->error = e.what();
    }
    return nullptr;
}
}  // namespace

std::optional<Context> build_context_on_worker(const assets::AssetTable& assets, int* status) {
    ContextJob job;
    job.assets = &assets;
    pthread_attr_t attr;
    pthread_t thread;
    bool created = pthread_attr_init(&attr) == 0 && pthread_attr_setstacksize(&attr, 8u << 20) == 0 &&
                   pthread_create(&thread, &attr, build_job, &job) == 0;
    pthread_attr_destroy(&attr);
    if (!created) {
        std::fprintf(stderr, "unable to create thread with 8MiB stack\n");
        *status = kContextFailureStatus;
        return std::nullopt;
    }
    pthread_join(thread, nullptr);
    if (!job.context) {
        std::fprintf(stderr, "ZAMA CBT: cannot build the application context: %s\n", job.error.c_str());
        *status = kContextFailureStatus;
        return std::nullopt;
    }
    return std::move(job.context);
}

}  // namespace zama
