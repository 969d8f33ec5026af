#pragma once
// Counts the heap allocations of a benchmark program, so a benchmark can show that its steady
// state allocates nothing. Replaces the global operator new and delete: include it from exactly
// one file of a program (every bench/*.cpp is a program of its own).
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace bench_support {

inline std::atomic<long long> allocations{0};
// Allocations are counted while this is set.
inline std::atomic<bool> counting{true};

// Called on every counted allocation when set (a test that shows where its allocations come from).
inline void (*onAllocation)() = nullptr;

inline void Count() {
  if (!counting.load(std::memory_order_relaxed)) return;
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (onAllocation) onAllocation();
}

inline void* Allocate(std::size_t size) {
  Count();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

inline void* AllocateAligned(std::size_t size, std::align_val_t align) {
  Count();
  const std::size_t a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}

}  // namespace bench_support

void* operator new(std::size_t size) { return bench_support::Allocate(size); }
void* operator new[](std::size_t size) { return bench_support::Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return bench_support::Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t align) { return bench_support::AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return bench_support::AllocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
