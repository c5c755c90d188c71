/*
 * Runs build_context on a joinable pthread made with an 8 MiB stack, passing a ContextJob that
 * carries the asset table in and the result out, while the caller blocks until the thread ends.
 * report_context_failure turns the resulting error into one line on stderr and the fixed exit
 * status.
 */
#include "core/worker.hpp"

#include <pthread.h>

#include <cstdio>
#include <exception>
#include <optional>

namespace zama {

namespace {
// 8u << 20 is 8 × 1,048,576 = 8,388,608 bytes.
constexpr std::size_t kStackBytes = 8u << 20;

struct ContextJob {
    const assets::AssetTable* assets = nullptr;
    std::optional<Result<Context>> result;
};

void* build_job(void* p) {
    auto* job = static_cast<ContextJob*>(p);
    try {
        job->result = build_context(*job->assets);
    } catch (const std::exception& e) {  // only running out of memory throws here
        job->result = Result<Context>(Error{ErrorCode::unavailable, e.what()});
    }
    return nullptr;
}

const char* const kNoThread = "unable to create thread with 8MiB stack";
}  // namespace

Result<Context> build_context_on_worker(const assets::AssetTable& assets) {
    ContextJob job;
    job.assets = &assets;
    pthread_attr_t attr;
    // An attribute failure and a create failure both report kNoThread, which
    // report_context_failure recognises by its text.
    if (pthread_attr_init(&attr) != 0) return Error{ErrorCode::unavailable, kNoThread};
    pthread_t thread;
    const bool created =
        pthread_attr_setstacksize(&attr, kStackBytes) == 0 && pthread_create(&thread, &attr, build_job, &job) == 0;
    pthread_attr_destroy(&attr);
    if (!created) return Error{ErrorCode::unavailable, kNoThread};
    pthread_join(thread, nullptr);
    // After the join, job.result holds whatever build_job stored.
    return std::move(*job.result);
}

int report_context_failure(const Error& error) {
    // The missing thread has its own fixed line; every other failure says what was wrong.
    if (error.message == kNoThread) {
        std::fprintf(stderr, "%s\n", kNoThread);
    } else {
        std::fprintf(stderr, "ZAMA CBT: cannot build the application context: %s\n", error.message.c_str());
    }
    return kContextFailureStatus;
}

}  // namespace zama
