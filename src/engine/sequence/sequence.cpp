#include "engine/sequence/sequence.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <mutex>
#include <new>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {

struct Entry {
  Sequence::Handle handle;
  SequenceStep step = SequenceStep::Frame;
  Ref<GameObject> owner;
  bool owned = false;
  std::uint32_t ownerDeactivations = 0;
  std::uint32_t generation = 0;
};

struct Scheduler {
  std::vector<Entry> entries;
  std::vector<std::uint32_t> freeSlots;
  std::uint32_t nextGeneration = 1;
  std::uint64_t passes[2] = {1, 1};
  std::size_t running = 0;
  // A sequence may stop itself while it runs; its frame is freed once it has suspended.
  std::int64_t resumingSlot = -1;
  bool stopAfterResume = false;

  Scheduler() {
    entries.reserve(1024);
    freeSlots.reserve(1024);
  }
  ~Scheduler() {
    for (auto& e : entries)
      if (e.handle) e.handle.destroy();
  }

  std::uint64_t& pass(SequenceStep s) { return passes[s == SequenceStep::Fixed ? 1 : 0]; }

  void End(std::uint32_t slot) {
    Entry& e = entries[slot];
    if (!e.handle) return;
    if (std::int64_t(slot) == resumingSlot) {
      stopAfterResume = true;
      return;
    }
    Sequence::Handle h = e.handle;
    e.handle = {};
    e.owner = nullptr;
    e.generation = 0;
    freeSlots.push_back(slot);
    --running;
    h.destroy();
  }

  void Resume(std::uint32_t slot) {
    const std::int64_t outer = resumingSlot;
    const bool outerStop = stopAfterResume;
    resumingSlot = slot;
    stopAfterResume = false;
    Sequence::Handle h = entries[slot].handle;
    h.resume();
    const bool stop = stopAfterResume || h.done();
    resumingSlot = outer;
    stopAfterResume = outerStop;
    if (stop) End(slot);
  }

  bool OwnerGone(const Entry& e) const {
    if (!e.owned) return false;
    GameObject* o = e.owner.get();
    return !o || o->deactivationCount() != e.ownerDeactivations || !o->activeInHierarchy();
  }
};

Scheduler& S() {
  static Scheduler s;
  return s;
}

void BeginWait(Sequence::Handle h, Sequence::WaitKind kind) {
  auto& p = h.promise();
  p.wait = kind;
  p.elapsed = 0.0;
  p.awaitedInPass = S().pass(p.step);
}

// Under AddressSanitizer every frame is its own allocation, so that a frame used after its end shows.
#if defined(__SANITIZE_ADDRESS__)  // GCC's way of saying so
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);  // Clang's
#else
constexpr bool kAddressSanitizer = false;
#endif

// Coroutine frames by size class (64, 128, ... 8192 bytes): a frame given back goes on the free list
// of its class and the next frame of that class takes it. Larger frames go straight to the heap.
// Shared by every thread under one lock, taken only when a sequence starts or ends.
class FramePool {
 public:
  static constexpr int kClasses = 8;
  static constexpr std::size_t kSmallest = 64;
  static constexpr std::size_t kLargest = kSmallest << (kClasses - 1);

  void* Take(std::size_t size) {
    if (kAddressSanitizer || size > kLargest) return ::operator new(size);
    const int c = ClassOf(size);
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (Free* f = lists_[c]) {
        lists_[c] = f->next;
        return f;
      }
    }
    return ::operator new(kSmallest << c);
  }
  void Give(void* frame, std::size_t size) {
    if (kAddressSanitizer || size > kLargest) {
      ::operator delete(frame);
      return;
    }
    auto* f = static_cast<Free*>(frame);
    std::lock_guard<std::mutex> hold(lock_);
    f->next = lists_[ClassOf(size)];
    lists_[ClassOf(size)] = f;
  }

 private:
  struct Free {
    Free* next;
  };
  static int ClassOf(std::size_t size) {
    int c = 0;
    for (std::size_t block = kSmallest; block < size; block <<= 1) ++c;
    return c;
  }
  std::mutex lock_;
  Free* lists_[kClasses] = {};
};

FramePool& Frames() {
  static FramePool* pool = new FramePool;  // never destroyed: a sequence may end in a static destructor
  return *pool;
}

}  // namespace

void* Sequence::promise_type::operator new(std::size_t size) { return Frames().Take(size); }
void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept { Frames().Give(frame, size); }

void Sequence::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("sequence failed: ") + e.what());
  } catch (...) {
    Log::Error("sequence failed");
  }
}

Sequence& Sequence::operator=(Sequence&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Sequence::~Sequence() {
  if (handle_) handle_.destroy();
}

void WaitAwaiter::await_suspend(Sequence::Handle h) const noexcept {
  BeginWait(h, Sequence::WaitKind::Seconds);
  h.promise().seconds = seconds;
}
void NextStepAwaiter::await_suspend(Sequence::Handle h) const noexcept {
  BeginWait(h, Sequence::WaitKind::NextStep);
}
void UntilAwaiter::await_suspend(Sequence::Handle h) const noexcept {
  BeginWait(h, Sequence::WaitKind::Until);
  h.promise().predicate = &predicate;
}

bool SequenceHandle::running() const {
  if (generation_ == 0) return false;
  auto& s = S();
  return slot_ < s.entries.size() && s.entries[slot_].generation == generation_ && s.entries[slot_].handle;
}

void SequenceHandle::Stop() {
  if (running()) S().End(slot_);
  generation_ = 0;
}

SequenceHandle Sequences::Start(Sequence sequence, SequenceStep step, GameObject* owner) {
  auto& s = S();
  Sequence::Handle h = sequence.Release();
  if (!h) return {};
  if (owner && !owner->activeInHierarchy()) {
    // Like starting work on an inactive object: nothing runs.
    h.destroy();
    return {};
  }
  h.promise().step = step;
  std::uint32_t slot;
  if (!s.freeSlots.empty()) {
    slot = s.freeSlots.back();
    s.freeSlots.pop_back();
  } else {
    slot = std::uint32_t(s.entries.size());
    s.entries.emplace_back();
  }
  Entry& e = s.entries[slot];
  e.handle = h;
  e.step = step;
  e.owned = owner != nullptr;
  e.owner = owner;
  e.ownerDeactivations = owner ? owner->deactivationCount() : 0;
  e.generation = s.nextGeneration++;
  if (s.nextGeneration == 0) s.nextGeneration = 1;
  ++s.running;
  const SequenceHandle handle(slot, e.generation);
  // Run up to the first wait right away.
  s.Resume(slot);
  return handle;
}

void Sequences::RunStep(SequenceStep step) {
  auto& s = S();
  const std::uint64_t pass = ++s.pass(step);
  const double dt = Time::deltaTime();
  for (std::size_t i = 0; i < s.entries.size(); ++i) {
    Entry& e = s.entries[i];
    if (!e.handle || e.step != step) continue;
    if (s.OwnerGone(e)) {
      s.End(std::uint32_t(i));
      continue;
    }
    auto& p = e.handle.promise();
    if (p.awaitedInPass >= pass) continue;  // began waiting during this very pass
    bool resume = false;
    switch (p.wait) {
      case Sequence::WaitKind::Seconds:
        p.elapsed += dt;
        // Tolerance for float step lengths: three steps of 0.02 s make a 0.06 s wait.
        resume = p.elapsed + 1e-6 >= p.seconds;
        break;
      case Sequence::WaitKind::NextStep:
        resume = true;
        break;
      case Sequence::WaitKind::Until:
        resume = (*p.predicate)();
        break;
      case Sequence::WaitKind::None:
        resume = true;
        break;
    }
    if (!resume) continue;
    s.Resume(std::uint32_t(i));
  }
}

void Sequences::StopAll() {
  auto& s = S();
  for (std::size_t i = 0; i < s.entries.size(); ++i)
    if (s.entries[i].handle) s.End(std::uint32_t(i));
  // Sequences run in slot order and a freed slot is taken again last-freed first: left as it is,
  // the next runtime would run its sequences in an order this one's history made.
  if (s.running == 0 && s.resumingSlot < 0) {
    s.entries.clear();
    s.freeSlots.clear();
  }
}

void Sequences::SettleForNewScene() {
  auto& s = S();
  if (s.resumingSlot >= 0) return;  // a sequence loads the scene: its own slot must stay as it is
  for (std::size_t i = 0; i < s.entries.size(); ++i)
    if (s.entries[i].handle && s.OwnerGone(s.entries[i])) s.End(std::uint32_t(i));
  if (s.running == 0) {
    s.entries.clear();
    s.freeSlots.clear();
    return;
  }
  // The survivors (sequences of persistent objects, or of none) keep their slots; the others are
  // taken lowest first (the list is taken from its back).
  std::sort(s.freeSlots.begin(), s.freeSlots.end(), std::greater<>());
}

std::size_t Sequences::runningCount() { return S().running; }

}  // namespace engine
