// The benchmarks' measure: the best of several runs of some work.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <malloc.h>

// Merges the chunks earlier work freed, outside the time taken: otherwise the
// first large allocation of whichever run comes next pays for them.
inline void SettleHeap() { malloc_trim(0); }

// Best of `runs` runs, in milliseconds.
inline double Time(const std::function<void()>& work, int runs = 5)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}
