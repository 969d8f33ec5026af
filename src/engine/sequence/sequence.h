#pragma once
// Timed sequences as C++20 coroutines:
//
//   Sequence Blink() {
//     co_await Wait(0.5f);      // ends at the first step at which the summed step lengths reach 0.5 s
//     co_await NextStep();      // ends at the next step
//     co_await Until([&] { return done; });  // checked at every following step
//   }
//   handle = Sequences::Start(Blink(), SequenceStep::Fixed, &gameObject());
//
// A started sequence runs at once up to its first wait, then on the step it was started on.
// One started with an owner ends for good when that owner is destroyed or deactivated.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/sequence/coroutine.h"

namespace engine {

enum class SequenceStep { Frame, Fixed };

class Sequence {
 public:
  struct promise_type;
  using Handle = coro::coroutine_handle<promise_type>;

  enum class WaitKind { None, Seconds, NextStep, Until };
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double seconds = 0.0;
    double elapsed = 0.0;
    const std::function<bool()>* predicate = nullptr;
    std::uint64_t awaitedInPass = 0;  // the step pass during which the wait began
    SequenceStep step = SequenceStep::Frame;

    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    // Frames come from a pool that keeps every frame an ended sequence gave back (sequence.cpp):
    // a sequence started again, as every event of play starts one, takes no heap memory.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };

  Sequence(Sequence&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Sequence& operator=(Sequence&& other) noexcept;
  Sequence(const Sequence&) = delete;
  ~Sequence();

  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Sequence(Handle h) : handle_(h) {}
  Handle handle_;
};

// Awaitables.
struct WaitAwaiter {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
struct NextStepAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
struct UntilAwaiter {
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

inline WaitAwaiter Wait(double seconds) { return {seconds}; }
inline NextStepAwaiter NextStep() { return {}; }
inline UntilAwaiter Until(std::function<bool()> predicate) { return {std::move(predicate)}; }

// Tells whether a started sequence still runs, and stops it. Stopping an ended one is harmless.
class SequenceHandle {
 public:
  SequenceHandle() = default;
  bool running() const;
  void Stop();
  explicit operator bool() const { return running(); }

 private:
  friend class Sequences;
  SequenceHandle(std::uint32_t slot, std::uint32_t generation) : slot_(slot), generation_(generation) {}
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;  // 0 never names a live sequence
};

class Sequences {
 public:
  static SequenceHandle Start(Sequence sequence, SequenceStep step = SequenceStep::Frame,
                              GameObject* owner = nullptr);
  // Advances every sequence of that step by the current step length (Time::deltaTime()).
  static void RunStep(SequenceStep step);
  static void StopAll();
  // At a scene load, once the old scene's objects are gone: ends the sequences they owned, and
  // hands the free slots out lowest first from then on, so that the new scene's sequences run in
  // the order they start, as in a process that loads this scene first, whatever ran before.
  static void SettleForNewScene();
  static std::size_t runningCount();
};

// Starts a sequence owned by the component's object.
inline SequenceHandle StartSequence(Component& owner, Sequence sequence,
                                    SequenceStep step = SequenceStep::Frame) {
  return Sequences::Start(std::move(sequence), step, &owner.gameObject());
}

}  // namespace engine
