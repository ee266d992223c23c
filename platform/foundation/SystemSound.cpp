/*
 * Keeps a registry of sound files under numeric ids and, in place of audio, logs each play and
 * appends its id to a list. The functions share one registry, built on first use.
 */
#include "platform/foundation/SystemSound.h"

#include <map>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"

namespace pf::SystemSound {

namespace {

struct SoundRegistry {
  // Starts at 1 because create() returns 0 for failure.
  uint32_t next = 1;
  std::map<uint32_t, std::string> files;
  std::vector<uint32_t> played;
};

SoundRegistry& soundRegistry() {
  static SoundRegistry r;
  return r;
}

}  // namespace

uint32_t create(const std::string& path) {
  if (path.empty() || !files::exists(path)) return 0;
  SoundRegistry& r = soundRegistry();
  // Steps over the vibration's id, so that no file is ever given it.
  if (r.next == kVibrate) ++r.next;
  uint32_t id = r.next++;
  r.files[id] = path;
  return id;
}

std::string pathOf(uint32_t soundId) {
  auto& files = soundRegistry().files;
  auto it = files.find(soundId);
  return it == files.end() ? std::string() : it->second;
}

void play(uint32_t soundId) {
  SoundRegistry& r = soundRegistry();
  if (soundId != kVibrate && !r.files.count(soundId)) return;
  r.played.push_back(soundId);
  log(soundId == kVibrate ? std::string("vibrate") : "play sound " + r.files[soundId]);
}

// Ids already in the played list stay there.
void dispose(uint32_t soundId) { soundRegistry().files.erase(soundId); }

std::vector<uint32_t> played() { return soundRegistry().played; }

void reset() { soundRegistry() = SoundRegistry{}; }

}  // namespace pf::SystemSound
