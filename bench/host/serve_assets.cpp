// Serving cost of the embedded asset table: every entry resolved, decompressed and typed as
// the app scheme does it, plus the largest entries on their own. Prints figures; never fails
// on a time.
//   scripts/build-host.sh && cmake --build host/build --target zama_bench_serve_assets
//   host/build/zama_bench_serve_assets
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "assets/asset_table.hpp"
#include "assets/resolve.hpp"

namespace {
using Clock = std::chrono::steady_clock;

// Milliseconds, with a fraction, from start to now on the steady clock, which changes to the wall
// clock cannot move.
double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}
}  // namespace

int main() {
    const auto& table = zama::assets::embedded();
    const auto keys = table.keys();
    std::printf("table: %zu entries, %zu stored blobs, %zu compressed bytes\n", table.entry_count(), table.blob_count(),
                table.compressed_bytes());

    struct Row {
        std::string key;
        std::size_t bytes;
        double ms;
    };
    std::vector<Row> rows;
    std::size_t total = 0;
    // Each key is served five times: the first round records sizes and a first time, and later
    // rounds keep the fastest time.
    constexpr int kRounds = 5;
    const auto all = Clock::now();
    for (int round = 0; round < kRounds; ++round) {
        for (const auto& key : keys) {
            const auto start = Clock::now();
            auto served = zama::assets::serve(table, key);
            const double ms = ms_since(start);
            if (!served) {
                std::printf("FAILED to serve %s\n", key.c_str());
                continue;
            }
            if (round == 0) {
                rows.push_back({key, served->body.size(), ms});
                total += served->body.size();
            } else {
                // Finds this key's row by the key's position in keys, which is the order in which
                // round 0 pushed the rows.
                auto& row = rows[static_cast<std::size_t>(&key - keys.data())];
                row.ms = std::min(row.ms, ms);
            }
        }
    }
    // Time over all rounds, failures and printing included, divided into a mean for one round.
    const double all_ms = ms_since(all) / kRounds;
    // Bytes per millisecond divided by a thousand gives MB/s: 3,000,000 bytes in 10 ms prints 300
    // MB/s.
    std::printf("every entry once: %.1f ms for %zu bytes (%.0f MB/s)\n", all_ms, total, total / 1e3 / all_ms);

    // Largest bodies first, so the loop below prints at most five of them.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.bytes > b.bytes; });
    std::printf("largest entries (best of %d):\n", kRounds);
    for (std::size_t i = 0; i < std::min<std::size_t>(5, rows.size()); ++i) {
        std::printf("  %8.2f ms  %9zu bytes  %s\n", rows[i].ms, rows[i].bytes, rows[i].key.c_str());
    }

    const auto fallback = Clock::now();
    constexpr int kFallbacks = 10000;
    // Unless the table holds this path as a key, each lookup goes through every fall-back of
    // resolve_key; the result is thrown away.
    for (int i = 0; i < kFallbacks; ++i) (void)zama::assets::resolve_key(table, "/my-results/abc123");
    // Total milliseconds times 1000, over 10000 lookups: 20 ms in all prints 2.00 us.
    std::printf("route fall-back lookup: %.2f us\n", ms_since(fallback) * 1000 / kFallbacks);
    return 0;
}
