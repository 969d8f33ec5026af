#pragma once
// Counts Bullet's allocations too: Bullet allocates through its own hooks, not operator new.
// Include it instead of allocation_counter.h, from exactly one file of a program, and call
// CountBulletAllocations() at the start of main, or let RunBenchmarksCountingBullet be main.
#include <cstdlib>

#include <LinearMath/btAlignedAllocator.h>
#include <benchmark/benchmark.h>

#include "support/allocation_counter.h"

namespace allocation_support {

inline void* BulletAllocate(std::size_t size) {
  Count();
  return std::malloc(size ? size : 1);
}
inline void BulletFree(void* p) { std::free(p); }

inline void CountBulletAllocations() { btAlignedAllocSetCustom(&BulletAllocate, &BulletFree); }

// A benchmark program's main: Google Benchmark's own, with Bullet's allocations counted.
inline int RunBenchmarksCountingBullet(int argc, char** argv) {
  CountBulletAllocations();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace allocation_support
