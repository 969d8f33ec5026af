#pragma once
// Vibration feedback. Switched on at start-up; on a device with a rumble motor a short pulse can
// be played, elsewhere nothing happens. On the desktop a pulse rumbles the first game controller
// that has a motor (window mode only); in the browser it asks the page to vibrate.
namespace engine {

// Told of every pulse played while haptics are active (tests record them).
class HapticsSink {
 public:
  virtual ~HapticsSink() = default;
  virtual void OnPulse(float strength, int milliseconds) = 0;
};

class Haptics {
 public:
  static void SetActive(bool active);
  static bool active();
  // A short pulse of the given strength (0..1); nothing when inactive or without a device.
  static void Pulse(float strength, int milliseconds);
  // The sink told of every pulse (null for none); the caller keeps it alive while it is set.
  static void SetSink(HapticsSink* sink);
};

}  // namespace engine
