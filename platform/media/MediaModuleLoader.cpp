#include <dlfcn.h>
#include <unistd.h>

#include <mutex>
#include <string>

#include "platform/media/MediaModule.h"

namespace pf {

namespace {

MediaModule* builtIn = nullptr;

std::string folderOfExecutable() {
  std::string path(4096, '\0');
  ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0) return ".";
  path.resize(static_cast<size_t>(n));
  auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

void MediaModule::useBuiltIn(MediaModule* module) { builtIn = module; }

MediaModule* MediaModule::load(std::string& why) {
  if (builtIn) return builtIn;
  // Loaded once; a failure is kept, so every caller hears the same why.
  static MediaModule* module = nullptr;
  static std::string failure;
  static std::once_flag tried;
  std::call_once(tried, [] {
    const std::string path = folderOfExecutable() + "/" + kFileName;
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* error = ::dlerror();
      failure = error ? error : "cannot load " + path;
    } else if (auto entry = reinterpret_cast<MediaModule* (*)()>(::dlsym(handle, "juyue_media_module"))) {
      module = entry();
    } else {
      failure = path + " has no juyue_media_module";
    }
  });
  if (!module) why = failure;
  return module;
}

}  // namespace pf
