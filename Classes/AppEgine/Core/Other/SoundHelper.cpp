#include "Classes/AppEgine/Core/Other/SoundHelper.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/SystemSound.h"

void SoundHelper::playSoundByName(const std::string& name, const std::string& type, bool enable) {
  if (!enable) return;
  // A name that is not in the bundle makes no sound.
  uint32_t id = pf::SystemSound::create(pf::files::join(pf::Folders::bundle(), name + "." + type));
  if (id != 0) pf::SystemSound::play(id);
}

void SoundHelper::deviceVibrateWithEnable(bool enable) {
  if (enable) pf::SystemSound::play(pf::SystemSound::kVibrate);
}
