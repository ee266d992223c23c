#include <mutex>
#include <string>

#include "platform/foundation/ModuleLibrary.h"
#include "platform/media/MediaModule.h"

namespace pf {

namespace {

MediaModule* builtIn = nullptr;

}  // namespace

void MediaModule::useBuiltIn(MediaModule* module) { builtIn = module; }

MediaModule* MediaModule::load(std::string& why) {
  if (builtIn) return builtIn;
  // Loaded once; a failure is kept, so every caller hears the same why.
  static MediaModule* module = nullptr;
  static std::string failure;
  static std::once_flag tried;
  std::call_once(tried, [] {
    if (void* entry = loadModuleEntry(kFileName, "juyue_media_module", failure))
      module = reinterpret_cast<MediaModule* (*)()>(entry)();
  });
  if (!module) why = failure;
  return module;
}

}  // namespace pf
