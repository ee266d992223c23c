#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/desktop/DesktopModule.h"

namespace pf {

namespace {

std::string executableFolder() {
  std::string path(4096, '\0');
  ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0) return ".";
  path.resize(static_cast<size_t>(n));
  auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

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
    std::string path = executableFolder() + "/" + kFileName;
    // RTLD_NOW: a symbol the executable lacks fails here, in one line,
    // rather than later in the middle of a call.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* error = ::dlerror();
      failure = error ? error : "cannot load " + path;
    } else if (auto entry = reinterpret_cast<DesktopModule* (*)()>(::dlsym(handle, "juyue_desktop_module"))) {
      module = entry();
    } else {
      failure = path + " has no juyue_desktop_module";
    }
  }
  if (!module) why = failure;
  return module;
}

}  // namespace pf
