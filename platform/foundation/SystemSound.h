#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Short system sounds made from sound files, and the vibration. Nothing is
// heard on this machine: what is played is recorded, so tests and a person
// reading the log can see it. Main thread only.
namespace pf::SystemSound {

// The sound id that makes the device vibrate.
constexpr uint32_t kVibrate = 4095;

// A new sound id for the file; 0 when the file does not exist.
uint32_t create(const std::string& path);
// The file a sound id was made from ("" for the vibration and for unknown
// ids).
std::string pathOf(uint32_t soundId);
// Plays the sound: recorded when the id is known or the vibration.
void play(uint32_t soundId);
void dispose(uint32_t soundId);

// The ids played so far, oldest first, and a clean start for tests.
std::vector<uint32_t> played();
void reset();

}  // namespace pf::SystemSound
