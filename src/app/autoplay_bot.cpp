#include "app/autoplay_bot.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/runtime.h"
#include "game/characters/car.h"
#include "game/characters/player.h"
#include "game/characters/stratcher.h"
#include "game/core/game_manager.h"
#include "game/core/gameplay_settings.h"
#include "game/level/splash_party_level_logic.h"
#include "game/level/standard_level_logic.h"
#include "game/victim/victim.h"
#include "game/water/water_trigger.h"

namespace {
constexpr int kIceLayer = 13;
// Ice tagged so is laid to slide a team released on it onto the road ahead: a lesson, not a trap.
constexpr const char* kMeantSlideTag = "SlideOntoRoad";
// The shipped car's body: 3.86 m long, 1.74 m wide.
constexpr float kCarHalfLength = 2.0f;
constexpr float kCarHalfWidth = 0.9f;
// Room kept between the team and a car's path, along the road and across it.
constexpr float kLaneMargin = 0.4f;
constexpr float kSideMargin = 0.8f;
// Time kept between the team leaving a lane and a car arriving, either way.
constexpr double kTimeMargin = 0.25;
// Lanes closer than this (edge to edge) leave no room to stop the team between them.
constexpr float kRoomToStop = 6.0f;
// Where the team waits for a car: this far before the lane, so that it crosses with a run-up; and
// how much farther it must be before it walks up again, so that it does not creep.
constexpr float kRunUp = 2.0f;
constexpr float kCreep = 1.0f;
// The carriers' bodies reach this far in front of and behind the bed's centre.
constexpr float kTeamHalfLength = 1.6f;
// A thumb cannot press and let go faster than this; the single-tap step also needs longer holds.
constexpr double kMinimumHold = 0.3;
// The finish tap of the bots: five taps a second fill the gauge in about 1.5 s, while the
// carriers' swing builds up; a gauge filled much sooner throws short.
constexpr double kGaugeTapRate = 5.0;
// Through a bonus level the bots tap as fast as a thumb can.
constexpr double kBonusTapRate = 10.0;
// A tap holds the button down this long (3 frames at 60 a second).
constexpr double kTapDown = 0.05;
// The cautious player's stop before every road.
constexpr double kCautiousStop = 2.0;
// The watcher's reaction: the way must stay free this long before it walks on.
constexpr double kWatcherReaction = 0.3;
// The human's thumb slips off the button about once in this many seconds, for a moment.
constexpr double kSlipEvery = 8.0;

engine::Button* FindButton(engine::Scene& scene, const char* name) {
  std::vector<engine::Button*> buttons;
  scene.FindObjectsOfType(buttons, true);
  for (engine::Button* b : buttons)
    if (b->gameObject().name() == name) return b;
  return nullptr;
}

void QueuePointer(engine::Button& button, bool down) {
  engine::PointerEvent e;
  e.type = down ? engine::PointerEvent::Type::Down : engine::PointerEvent::Type::Up;
  e.position = button.ScreenCenter();
  engine::Input::QueuePointer(e);
}
}  // namespace

AutoplayBot::AutoplayBot(BotPlayer player, unsigned seed)
    : player_(player), random_(seed * 4u + unsigned(player)) {
  if (player_ == BotPlayer::Human) {
    reaction_ = std::uniform_real_distribution<double>(0.2, 0.6)(random_);
    tapRate_ = std::uniform_real_distribution<double>(4.0, 8.0)(random_);
  } else {
    reaction_ = player_ == BotPlayer::Watcher ? kWatcherReaction : 0.0;
    tapRate_ = kGaugeTapRate;
  }
}

AutoplayResult AutoplayBot::inProgress() const { return current_; }

void AutoplayBot::BeforeFrame() {
  engine::Scene* scene = engine::Scene::Active();
  if (!scene || !GameManager::Instance || !LevelLogic::Instance) return;
  const int loads = engine::Runtime::Get().sceneLoadCount();
  if (loads != sceneLoads_) {
    sceneLoads_ = loads;
    BeginLevel();
  }
  if (GameManager::Instance->currentLevelProperties().levelIsFinished) {
    Finish();
    return;
  }
  if (auto* standard = dynamic_cast<StandardLevelLogic*>(LevelLogic::Instance.get()))
    PlayStandard(*standard);
  else
    PlayBonus();
}

void AutoplayBot::BeginLevel() {
  engine::Scene& scene = *engine::Scene::Active();
  bigButton_ = FindButton(scene, "BigButton");
  startButton_ = FindButton(scene, "StartButton");
  reloadButton_ = FindButton(scene, "ReloadButton");
  launched_ = pressed_ = thrown_ = landed_ = recorded_ = continued_ = false;
  releasedOnIce_ = gaugeStarted_ = false;
  lastChange_ = goAt_ = standingSince_ = cautiousStopAt_ = slipUntil_ = -1.0;
  nextTap_ = 0.0;
  cautiousLane_ = 0;
  nextSlip_ = engine::Time::time() + std::exponential_distribution<double>(1.0 / kSlipEvery)(random_);
  current_ = AutoplayResult{};
  current_.level = GameManager::Instance->currentLevelProperties();
  current_.colorPreset = GameManager::Instance->currentColorPresetIndex();

  cars_.clear();
  lanes_.clear();
  std::vector<Car*> cars;
  scene.FindObjectsOfType(cars);
  std::sort(cars.begin(), cars.end(),
            [](Car* a, Car* b) { return a->transform().position().z < b->transform().position().z; });
  // Ice (layer 13): where a released team slides on instead of braking.
  std::vector<engine::BoxCollider*> boxes;
  scene.FindObjectsOfType(boxes);
  ice_.clear();
  for (engine::BoxCollider* box : boxes) {
    if (box->gameObject().layer() != kIceLayer) continue;
    if (box->gameObject().tag() == kMeantSlideTag) current_.slideMeant = true;
    const float z = box->transform().position().z;
    const float half = 0.5f * box->size().z * box->transform().lossyScale().z;
    ice_.push_back({z - half, z + half});
  }
  water_.clear();
  for (engine::BoxCollider* box : boxes) {
    if (!box->gameObject().GetComponent<WaterTrigger>()) continue;
    const glm::vec3 c = box->transform().position();
    const glm::vec3 half = 0.5f * box->size() * box->transform().lossyScale();
    water_.push_back({c.x - half.x, c.z - half.z, c.x + half.x, c.z + half.z});
  }
  for (Car* car : cars) {
    WatchedCar w;
    w.car = car;
    const glm::vec3 p = car->transform().position();
    w.dir = car->transform().forward().x >= 0.0f ? 1.0f : -1.0f;
    w.startS = p.x * w.dir + car->runIn;
    w.freezeS = p.x * w.dir + car->distance - car->runOut;
    const float nearZ = p.z - kCarHalfWidth - kLaneMargin, farZ = p.z + kCarHalfWidth + kLaneMargin;
    if (lanes_.empty() || nearZ - lanes_.back().farZ > kRoomToStop) lanes_.push_back({nearZ, farZ, {}});
    lanes_.back().farZ = std::max(lanes_.back().farZ, farZ);
    lanes_.back().cars.push_back(int(cars_.size()));
    cars_.push_back(w);
  }
  laneEntered_.assign(lanes_.size(), false);
  for (const LaneGroup& lane : lanes_) {
    bool sideBySide = false;
    for (int i : lane.cars)
      sideBySide = sideBySide || std::abs(cars_[std::size_t(i)].car->transform().position().z -
                                          cars_[std::size_t(lane.cars.front())].car->transform().position().z) > 1.0f;
    for (int i : lane.cars) {
      const float wait = cars_[std::size_t(i)].car->startDelay.x;
      float& shortest = sideBySide ? current_.shortestGroupWait : current_.shortestCarWait;
      if (shortest < 0.0f || wait < shortest) shortest = wait;
    }
  }
}

void AutoplayBot::Press() {
  if (pressed_ || !bigButton_ || !bigButton_->IsTappable()) return;
  QueuePointer(*bigButton_, true);
  pressed_ = true;
  lastChange_ = engine::Time::time();
}

void AutoplayBot::Release() {
  if (!pressed_ || !bigButton_) return;
  QueuePointer(*bigButton_, false);
  pressed_ = false;
  lastChange_ = engine::Time::time();
}

void AutoplayBot::Tap(engine::Button& button) { engine::Input::QueueTap(button.ScreenCenter()); }

void AutoplayBot::TapAtRate(double rate, bool mayPress) {
  const double now = engine::Time::time();
  if (pressed_ && now - lastChange_ >= kTapDown - 1e-6) Release();
  if (pressed_ || now + 1e-6 < nextTap_ || !mayPress || !bigButton_ || !bigButton_->IsTappable()) return;
  QueuePointer(*bigButton_, true);
  pressed_ = true;
  lastChange_ = now;
  // Keep the rhythm: the next tap a period after this one was due, not after it happened.
  nextTap_ = std::max(nextTap_, now - 0.5 / rate) + 1.0 / rate;
}

bool AutoplayBot::OverIce(float frontZ) const {
  for (const glm::vec2& strip : ice_)
    if (strip.x < frontZ && frontZ - 2.0f * kTeamHalfLength < strip.y) return true;
  return false;
}

void AutoplayBot::WatchCarriers(StandardLevelLogic& level) {
  for (const auto& player : level.players()) {
    if (!player || player->stabilazerJoint || current_.carrierKnockedDown) continue;
    current_.carrierKnockedDown = true;
    const glm::vec3 at = player->ragdollHips ? player->ragdollHips->position() : player->transform().position();
    // The car that hit brakes at once; failing that, the nearest.
    const Car* hit = nullptr;
    float nearest = 1e9f;
    for (const WatchedCar& w : cars_) {
      if (!w.car) continue;
      const float d = glm::length(w.car->transform().position() - at) - (w.car->stopTween.IsSet() ? 1e6f : 0.0f);
      if (d < nearest) {
        nearest = d;
        hit = w.car.get();
      }
    }
    current_.failure = fmt::format("{} hit {} at x {:.1f} z {:.1f}", hit ? hit->gameObject().name() : std::string("a car"),
                                   player->gameObject().name(), at.x, at.z);
  }
}

void AutoplayBot::NoteLanes(StandardLevelLogic& level) {
  Stratcher* bed = level._stratcher().get();
  if (!bed) return;
  const float frontZ = bed->transform().position().z + kTeamHalfLength;
  for (std::size_t i = 0; i < lanes_.size(); ++i) {
    if (laneEntered_[i] || frontZ < lanes_[i].nearZ) continue;
    laneEntered_[i] = true;
    if (!pressed_ && releasedOnIce_) ++current_.iceSlides;
  }
}

bool AutoplayBot::OnOpenGround(StandardLevelLogic& level) const {
  Stratcher* bed = level._stratcher().get();
  if (!bed) return false;
  const float frontZ = bed->transform().position().z + kTeamHalfLength;
  // The team from its rear to where a released team would stop, with a margin.
  const float from = frontZ - 2.0f * kTeamHalfLength - 1.0f, to = frontZ + BrakeDistance(level.playersSpeed()) + 1.0f;
  for (const glm::vec2& strip : ice_)
    if (strip.x < to && from < strip.y) return false;
  for (const LaneGroup& lane : lanes_)
    if (lane.nearZ < to && from < lane.farZ) return false;
  return true;
}

bool AutoplayBot::CautiousHold(StandardLevelLogic& level) {
  // Stops short of every road for a while, whatever the cars do, then holds on through it.
  Stratcher* bed = level._stratcher().get();
  if (!bed) return true;
  const float frontZ = bed->transform().position().z + kTeamHalfLength;
  const double now = engine::Time::time();
  while (cautiousLane_ < lanes_.size() && frontZ >= lanes_[cautiousLane_].nearZ) ++cautiousLane_;
  if (cautiousLane_ >= lanes_.size()) return true;
  if (cautiousStopAt_ < 0.0) {
    if (lanes_[cautiousLane_].nearZ - kRunUp - frontZ > BrakeDistance(level.playersSpeed())) return true;
    cautiousStopAt_ = now;
  }
  if (now - cautiousStopAt_ < kCautiousStop) return false;
  ++cautiousLane_;
  cautiousStopAt_ = -1.0;
  return true;
}

void AutoplayBot::Walk(StandardLevelLogic& level, double now) {
  NoteLanes(level);
  bool hold = true;
  if (player_ == BotPlayer::Cautious) {
    hold = CautiousHold(level);
  } else if (player_ != BotPlayer::Holder) {
    // Standing, it decides to go when the way will be free once it has reacted, and goes then.
    if (pressed_) {
      hold = ShouldHold(level);
    } else {
      if (goAt_ < 0.0 && ShouldHold(level)) goAt_ = now + reaction_;
      hold = goAt_ >= 0.0 && now + 1e-6 >= goAt_;
    }
    // The thumb slips on open ground: over ice or on a road a slip is a different lesson (the
    // cautious player's), and the human stands for a player who has learnt it.
    if (player_ == BotPlayer::Human && hold && pressed_ && now >= nextSlip_ && OnOpenGround(level)) {
      slipUntil_ = now + std::uniform_real_distribution<double>(0.1, 0.3)(random_);
      nextSlip_ = now + std::exponential_distribution<double>(1.0 / kSlipEvery)(random_);
    }
    if (now < slipUntil_) hold = false;
  }
  if (hold == pressed_ || (lastChange_ >= 0.0 && now - lastChange_ < kMinimumHold)) return;
  if (hold) {
    // The time the team was held back (from the release), and where.
    if (standingSince_ >= 0.0 && now - standingSince_ > current_.longestHoldBack) {
      current_.longestHoldBack = now - standingSince_;
      if (Stratcher* bed = level._stratcher().get()) current_.holdBackZ = bed->transform().position().z + kTeamHalfLength;
    }
    Press();
    goAt_ = -1.0;
    releasedOnIce_ = false;
    standingSince_ = -1.0;
  } else {
    Release();
    standingSince_ = now;
    if (Stratcher* bed = level._stratcher().get()) releasedOnIce_ = OverIce(bed->transform().position().z + kTeamHalfLength);
  }
}

void AutoplayBot::RecordLanding(StandardLevelLogic& level, const glm::vec3& at) {
  if (level.victimCollidedWithWater()) {
    current_.shortOfWater = 0.0f;
    return;
  }
  float nearest = -1.0f;
  for (const glm::vec4& pond : water_) {
    const float dx = std::max({pond.x - at.x, 0.0f, at.x - pond.z});
    const float dz = std::max({pond.y - at.z, 0.0f, at.z - pond.w});
    const float d = std::sqrt(dx * dx + dz * dz);
    if (nearest < 0.0f || d < nearest) nearest = d;
  }
  current_.shortOfWater = nearest;
}

void AutoplayBot::PlayStandard(StandardLevelLogic& level) {
  const double now = engine::Time::time();
  if (!launched_) {
    if (startButton_ && startButton_->IsTappable()) {
      Tap(*startButton_);
      launched_ = true;
      launchTime_ = now;
      for (WatchedCar& w : cars_) w.waitStart = now;
    }
    return;
  }
  WatchCarriers(level);
  if (!level.victimWasThrown() && level.victimCollidedWithGround() && current_.failure.empty()) {
    const Victim* victim = level._victim().get();
    const engine::Transform* hips = victim ? victim->_victimRagdollHips.get() : nullptr;
    const glm::vec3 at = hips ? hips->position() : glm::vec3(0.0f);
    current_.failure = fmt::format("the victim fell off the bed at x {:.1f} z {:.1f}", at.x, at.z);
  }
  for (WatchedCar& w : cars_) {
    if (!w.car) continue;
    const bool moving = Crossing(w);
    if (w.wasMoving && !moving) w.waitStart = now;
    w.wasMoving = moving;
  }
  switch (level.CurrentCameraState) {
    case LevelLogic::CameraState::Walk:
      Walk(level, now);
      return;
    case LevelLogic::CameraState::PlayersReachedFinish:
      if (current_.timeToFinish < 0.0) {
        current_.timeToFinish = now - launchTime_;
        Release();
      }
      if (GameManager::Instance->currentControlState == GameManager::ControlState::TapOn) {
        gaugeStarted_ = true;
        TapAtRate(gaugeTarget >= 0.0f ? 8.0 : tapRate_, gaugeTarget < 0.0f || level.finishShkalaPercent() < gaugeTarget);
      }
      current_.gaugeAtRelease = level.finishShkalaPercent();
      return;
    default:
      break;
  }
  if (pressed_) Release();
  Victim* victim = level._victim().get();
  engine::Transform* hips = victim ? victim->_victimRagdollHips.get() : nullptr;
  if (!thrown_ && level.victimWasThrown()) {
    thrown_ = true;
    current_.gaugeAtRelease = level.finishShkalaPercent();
    if (hips) throwFrom_ = hips->position();
  }
  if (thrown_ && !landed_ && hips && (level.victimCollidedWithWater() || level.victimCollidedWithGround())) {
    landed_ = true;
    const glm::vec3 d = hips->position() - throwFrom_;
    current_.throwDistance = std::sqrt(d.x * d.x + d.z * d.z);
    RecordLanding(level, hips->position());
  }
}

void AutoplayBot::PlayBonus() {
  // Whatever the bonus rules, tapping fast is what pays: tap while the big button takes taps.
  if (bigButton_ && bigButton_->IsTappable()) TapAtRate(player_ == BotPlayer::Human ? tapRate_ : kBonusTapRate);
}

void AutoplayBot::Finish() {
  if (!recorded_) {
    recorded_ = true;
    if (pressed_ && bigButton_) {
      QueuePointer(*bigButton_, false);
      pressed_ = false;
    }
    const LoadedLevelProperties& level = GameManager::Instance->currentLevelProperties();
    current_.level = level;
    current_.won = level.Type == LoadedLevelProperties::LevelType::Bonus || level.Player_Won;
    if (launched_) current_.timeToResult = engine::Time::time() - launchTime_;
    if (auto* party = dynamic_cast<SplashPartyLevelLogic*>(LevelLogic::Instance.get())) current_.bonusReward = party->reward();
    if (!current_.won && current_.failure.empty()) {
      current_.failure = thrown_ && current_.shortOfWater >= 0.0f
                             ? fmt::format("the victim landed {:.1f} m short of the water (gauge {:.2f})",
                                           current_.shortOfWater, current_.gaugeAtRelease)
                             : std::string("lost before the throw");
    }
    results_.push_back(current_);
  }
  if (goOn && !continued_ && reloadButton_ && reloadButton_->IsTappable()) {
    Tap(*reloadButton_);
    continued_ = true;
  }
}

void AutoplayBot::TeamTimes(float frontZ, float rearZ, float nearZ, float farZ, double& enter, double& clear) const {
  // Holding from now: the walk speed rises at the settings' rate to its top, from the lowest
  // walk speed if the team stands (after the first step, about the single-tap delay).
  const GameplaySettings& settings = *GameplaySettings::Instance;
  const auto* level = dynamic_cast<StandardLevelLogic*>(LevelLogic::Instance.get());
  float speed = std::max(level ? level->playersSpeed() : 0.0f, settings.speedMinMax.x);
  double t = pressed_ ? 0.0 : 0.35 + reaction_;
  float z = 0.0f;
  enter = frontZ >= nearZ ? 0.0 : -1.0;
  constexpr double kStep = 0.05;
  while (t < 30.0) {
    if (enter < 0.0 && frontZ + z >= nearZ) enter = t;
    if (rearZ + z >= farZ) break;
    speed = std::min(speed + settings.speedIncrease * float(kStep), settings.speedMinMax.y);
    z += speed * metresPerSpeed_ * float(kStep);
    t += kStep;
  }
  if (enter < 0.0) enter = t;
  clear = t;
}

float AutoplayBot::BrakeDistance(float playersSpeed) const {
  const GameplaySettings& settings = *GameplaySettings::Instance;
  const float low = settings.speedMinMax.x;
  const float slowing = std::max(playersSpeed - low, 0.0f) / settings.speedDecrease;
  // While the walk speed falls to its lowest, then about half a second for the carriers to stand.
  return metresPerSpeed_ * ((playersSpeed + low) * 0.5f * slowing + low * 0.5f) + 0.5f;
}

bool AutoplayBot::Crossing(const WatchedCar& w) { return w.car && w.car->crossing; }

int AutoplayBot::CarWindows(const WatchedCar& w, double now, Window (&out)[2]) const {
  // When the car's body is next across the team's way, and the time after that: seconds from now.
  const Car& car = *w.car;
  const auto* level = dynamic_cast<StandardLevelLogic*>(LevelLogic::Instance.get());
  const float teamX = level && level->_stratcher() ? level->_stratcher()->transform().position().x : 0.0f;
  const float a = (teamX - teamHalfWidth_) * w.dir, b = (teamX + teamHalfWidth_) * w.dir;
  const float sLo = std::min(a, b) - kSideMargin, sHi = std::max(a, b) + kSideMargin;
  const float top = std::max(car.forwardMaxSpeed, 1.0f);
  // From its starting place: first in the way at top speed (the earliest), last in the way at half of it.
  const double approachIn = std::max(0.0f, sLo - (w.startS + kCarHalfLength)) / top;
  const double approachOut = (sHi + kCarHalfLength - w.startS) / (0.6 * top) + 0.2;
  const double shortest = car.startDelay.x, longest = car.startDelay.y;
  int n = 0;
  if (Crossing(w)) {
    float s = car.transform().position().x * w.dir;
    float speed = car._rigidbody ? glm::length(car._rigidbody->velocity()) : 0.0f;
    if (car.runIn > 0.0f) {
      // Seen as a car starting from rest at the crossing, as the team would see it without the
      // run in: one coming from it is at speed, a little behind that car until it catches up.
      const float push = car.forwardSpeed * 100.0f * engine::Time::fixedDeltaTime();
      const float since = std::max(0.0f, float(now - car.crossingFrom));
      const float rising = push > 0.0f ? std::min(since, car.forwardMaxSpeed / push) : 0.0f;
      s = std::max(s, w.startS + 0.5f * push * rising * rising + car.forwardMaxSpeed * (since - rising));
      speed = std::min(speed, push * since);
    }
    const double toFreeze = std::max(0.0f, w.freezeS - s) / std::max(speed, 1.0f);
    // Standing behind a frozen car of its lane, it starts no sooner than that car's wait ends.
    double blockedFor = 0.0, blockedAtMost = 0.0;
    if (speed < 0.5f) {
      for (const WatchedCar& other : cars_) {
        if (&other == &w || !other.car || Crossing(other) || other.dir != w.dir) continue;
        const glm::vec3 p = other.car->transform().position();
        const float ahead = p.x * w.dir - s;
        if (std::abs(p.z - car.transform().position().z) > 1.0f || ahead <= 0.0f ||
            ahead > Car::kRayLength + 2.0f * kCarHalfLength)
          continue;
        blockedFor = std::max(0.0, other.waitStart + other.car->startDelay.x - now);
        blockedAtMost = std::max(0.0, other.waitStart + other.car->startDelay.y - now);
      }
    }
    if (s - kCarHalfLength <= sHi) {
      out[n++] = {blockedFor + std::max(0.0f, sLo - (s + kCarHalfLength)) / top,
                  blockedAtMost + (sHi - (s - kCarHalfLength)) / std::max(speed, 0.5f * top) + 0.3};
    }
    out[n++] = {toFreeze + shortest + approachIn, toFreeze + longest + approachOut};
  } else {
    const double waited = now - w.waitStart;
    // Overdue (something stands in front of it): it may start at any moment.
    out[n++] = {std::max(0.0, shortest - waited + approachIn), std::max(longest - waited, 0.5) + approachOut};
  }
  return n;
}

bool AutoplayBot::LaneIsFree(const LaneGroup& lane, double enter, double clear, double now) const {
  for (int index : lane.cars) {
    const WatchedCar& w = cars_[std::size_t(index)];
    if (!w.car) continue;
    Window windows[2];
    const int n = CarWindows(w, now, windows);
    for (int i = 0; i < n; ++i)
      if (windows[i].from < clear + kTimeMargin && windows[i].to > enter - kTimeMargin) return false;
  }
  return true;
}

bool AutoplayBot::ShouldHold(StandardLevelLogic& level) {
  Stratcher* bed = level._stratcher().get();
  if (!bed) return true;
  const float bedZ = bed->transform().position().z;
  // Learn the team's pace from the walk: metres a second per unit of walk speed.
  float walked = 0.0f;
  int counted = 0;
  for (const auto& player : level.players())
    if (player && player->stabilazer) {
      walked += player->stabilazer->velocity().z;
      ++counted;
    }
  // Only at the top walk speed, held for a while: while it rises the bodies lag behind the walk.
  const GameplaySettings& settings = *GameplaySettings::Instance;
  if (counted > 0 && pressed_ && level.playersSpeed() >= settings.speedMinMax.y - 1e-3f &&
      engine::Time::time() - lastChange_ > 2.0) {
    const float pace = walked / float(counted) / level.playersSpeed();
    if (pace > 0.3f && pace < 3.0f) metresPerSpeed_ += (pace - metresPerSpeed_) * 0.05f;
  }
  const float frontZ = bedZ + kTeamHalfLength, rearZ = bedZ - kTeamHalfLength;
  const double now = engine::Time::time();
  for (const LaneGroup& lane : lanes_) {
    if (rearZ >= lane.farZ) continue;   // crossed
    if (frontZ >= lane.nearZ) continue;  // in it: walking on is the way out
    double enter = 0.0, clear = 0.0;
    TeamTimes(frontZ, rearZ, lane.nearZ, lane.farZ, enter, clear);
    const bool free = LaneIsFree(lane, enter, clear, now);
    if (free) continue;
    // Not free: walk up to it while there is room to stop short of it, then hold back.
    // Not free: walk up to it while there is room to stop short of it, then hold back. Over ice a
    // released team slides on and the bed shakes the victim off: it must stand before the ice.
    for (const glm::vec2& strip : ice_)
      if (strip.x - 2.0f * kTeamHalfLength < frontZ && frontZ < strip.y + 2.0f * kTeamHalfLength) return true;
    float stopBy = lane.nearZ - kRunUp;
    for (const glm::vec2& strip : ice_)
      if (strip.x < lane.nearZ && strip.y > stopBy - BrakeDistance(settings.speedMinMax.y)) stopBy = std::min(stopBy, strip.x - 0.3f);
    return stopBy - frontZ > BrakeDistance(level.playersSpeed()) + (pressed_ ? 0.0f : kCreep);
  }
  return true;
}
