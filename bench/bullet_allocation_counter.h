#pragma once
// Counts Bullet's allocations too: Bullet allocates through its own hooks, not operator new.
// Include it instead of allocation_counter.h, from exactly one file of a program, and call
// CountBulletAllocations() at the start of main.
#include <cstdlib>

#include <LinearMath/btAlignedAllocator.h>

#include "allocation_counter.h"

namespace bench_support {

inline void* BulletAllocate(std::size_t size) {
  Count();
  return std::malloc(size ? size : 1);
}
inline void BulletFree(void* p) { std::free(p); }

inline void CountBulletAllocations() { btAlignedAllocSetCustom(&BulletAllocate, &BulletFree); }

}  // namespace bench_support
