#pragma once

#include <string>

// Bundle sounds and the vibration, each behind a switch the caller passes.
class SoundHelper {
 public:
  // Plays the bundle file name.type as a system sound when `enable` is set.
  static void playSoundByName(const std::string& name, const std::string& type, bool enable);
  static void deviceVibrateWithEnable(bool enable);
};
