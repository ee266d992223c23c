#include <cstdlib>
#include <string>

#include "platform/desktop/DesktopModule.h"
#include "platform/foundation/ModuleLibrary.h"

namespace pf {

bool DesktopModule::displayAvailable() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

DesktopModule* DesktopModule::load(std::string& why) {
  // Loaded once; a failure is kept, so every caller hears the same why.
  static DesktopModule* module = nullptr;
  static std::string failure;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (void* entry = loadModuleEntry(kFileName, "juyue_desktop_module", failure))
      module = reinterpret_cast<DesktopModule* (*)()>(entry)();
  }
  if (!module) why = failure;
  return module;
}

}  // namespace pf
