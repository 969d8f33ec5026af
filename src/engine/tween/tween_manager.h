#pragma once
// The engine module that owns every tween of a runtime and advances them: frame tweens after the
// frame sequences, fixed tweens after the fixed-step sequences (priority 0, before physics).
//
// Records live in fixed-size chunks that never move, so callbacks may create and kill tweens
// while the pass runs; killed records are reclaimed at the end of the next pass. Tweens advance
// in creation order. A tween created before a pass of its step is advanced by that pass; one
// created during the pass (in another tween's callback) first runs in the next one.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/runtime/runtime.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_record.h"

namespace engine {

class TweenManager : public EngineModule {
 public:
  TweenManager();
  ~TweenManager() override;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // The manager of the live runtime; null when none exists.
  static TweenManager* Current();

  void FixedStep() override { Run(TweenStep::Fixed); }
  void FrameStep() override { Run(TweenStep::Frame); }

  // A fresh record and its handle; the caller fills in what the kind needs.
  TweenRecord& Create(TweenKind kind, float duration, Tween& handle);
  // The live record a handle names, or null. A record whose target or link is gone is killed
  // quietly here, so handles report it inactive at once.
  TweenRecord* Find(const Tween& handle);
  void Kill(TweenRecord& record, bool complete);
  void SetStep(TweenRecord& record, TweenStep step);

  int KillTarget(const Object& target, bool complete);
  void KillAll(bool complete);
  std::size_t activeCount() const { return live_; }

 private:
  static constexpr std::uint32_t kChunk = 256;
  TweenRecord& At(std::uint32_t slot) { return chunks_[slot / kChunk][slot % kChunk]; }
  void Run(TweenStep step);
  void Advance(TweenRecord& r, double dt);
  void Begin(TweenRecord& r);
  void Apply(TweenRecord& r, float t);
  void MarkDead(TweenRecord& r);
  void Reclaim();

  std::vector<std::unique_ptr<TweenRecord[]>> chunks_;
  std::uint32_t slotCount_ = 0;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<std::uint32_t> active_;  // slots in creation order, dead ones until the next reclaim
  std::array<std::uint64_t, 2> passes_{1, 1};
  std::size_t live_ = 0;
  bool running_ = false;
  TweenManager* previous_ = nullptr;
};

}  // namespace engine
