#pragma once
// Building the context once, on a short-lived worker thread with an 8 MiB stack.
#include "assets/asset_table.hpp"
#include "base/result.hpp"
#include "core/context.hpp"

namespace zama {

// Process exit status when the configuration context cannot be built.
inline constexpr int kContextFailureStatus = 101;

// Builds the context on its own thread and waits for it. Fails with unavailable when the
// thread cannot be created, or with build_context's error.
Result<Context> build_context_on_worker(const assets::AssetTable& assets);

// Prints why the context could not be built on the error stream and returns the exit status.
int report_context_failure(const Error& error);

}  // namespace zama
