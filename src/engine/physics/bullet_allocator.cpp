// Bullet's memory, kept for reuse. Bullet allocates whenever a pair of objects starts to overlap
// (a compound's child algorithms, a compound pair's cache), when a body enters or leaves the world
// (its broadphase proxy and tree nodes) and when a still body moves between the broadphase's
// trees. Those are events of play (a body frozen and started again, a joint broken, a ragdoll thrown),
// and each would be a heap allocation in the step it happens in. Every block Bullet frees goes on
// a free list of its size class instead, and the next request of that class takes it back: once a
// game has been through an event, the same event again allocates nothing.
//
// Installed before main, so that no block Bullet frees was allocated elsewhere. Blocks of more
// than kLargest bytes go straight to the heap. The lists are shared by every thread (worlds may
// step on several) under one lock, taken only when Bullet allocates or frees.
#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>

namespace engine::physics_detail {
namespace {

constexpr std::size_t kHeader = 16;  // keeps the block 16-byte aligned, as Bullet needs
constexpr int kClasses = 9;          // 32, 64, ... 8192 bytes with the header
constexpr std::size_t kLargest = (std::size_t(32) << (kClasses - 1)) - kHeader;
constexpr std::uint32_t kDirect = 0xffu;

struct FreeBlock {
  FreeBlock* next;
};

struct Pool {
  std::mutex lock;
  FreeBlock* lists[kClasses] = {};
};

Pool& ThePool() {
  static Pool* pool = new Pool;  // never destroyed: Bullet objects may outlive static destructors
  return *pool;
}

int ClassOf(std::size_t size) {
  std::size_t block = 32;
  int c = 0;
  while (block < size + kHeader) {
    block <<= 1;
    ++c;
  }
  return c;
}

void* Allocate(std::size_t size, int alignment) {
  const std::size_t align = alignment > int(kHeader) ? std::size_t(alignment) : kHeader;
  if (size > kLargest || align > kHeader) {
    // Straight to the heap: the header sits just below the aligned block, the start before it.
    auto* raw = static_cast<unsigned char*>(::operator new(size + align + kHeader));
    const auto start = reinterpret_cast<std::uintptr_t>(raw) + kHeader;
    auto* block = reinterpret_cast<unsigned char*>((start + align - 1) / align * align);
    reinterpret_cast<std::uint32_t*>(block - kHeader)[0] = kDirect;
    reinterpret_cast<unsigned char**>(block - sizeof(void*))[0] = raw;
    return block;
  }
  const int c = ClassOf(size);
  Pool& pool = ThePool();
  unsigned char* raw = nullptr;
  {
    std::lock_guard<std::mutex> hold(pool.lock);
    if (FreeBlock* f = pool.lists[c]) {
      pool.lists[c] = f->next;
      raw = reinterpret_cast<unsigned char*>(f);
    }
  }
  if (!raw) raw = static_cast<unsigned char*>(::operator new(std::size_t(32) << c, std::align_val_t(kHeader)));
  reinterpret_cast<std::uint32_t*>(raw)[0] = std::uint32_t(c);
  return raw + kHeader;
}

void Free(void* p) {
  if (!p) return;
  auto* block = static_cast<unsigned char*>(p);
  const std::uint32_t c = reinterpret_cast<std::uint32_t*>(block - kHeader)[0];
  if (c == kDirect) {
    ::operator delete(reinterpret_cast<unsigned char**>(block - sizeof(void*))[0]);
    return;
  }
  auto* f = reinterpret_cast<FreeBlock*>(block - kHeader);
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> hold(pool.lock);
  f->next = pool.lists[c];
  pool.lists[c] = f;
}

[[maybe_unused]] const bool installed = [] {
  btAlignedAllocSetCustomAligned(&Allocate, &Free);
  return true;
}();

}  // namespace
}  // namespace engine::physics_detail
