#pragma once
// Vibration feedback. Switched on at start-up; on a device with a rumble motor a short pulse can
// be played, elsewhere nothing happens.
namespace engine {

class Haptics {
 public:
  static void SetActive(bool active);
  static bool active();
  // A short pulse of the given strength (0..1); nothing when inactive or without a device.
  static void Pulse(float strength, int milliseconds);
};

}  // namespace engine
