#include "platform/foundation/ModuleLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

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

void* loadModuleEntry(const std::string& fileName, const char* symbol, std::string& why) {
  const std::string path = executableFolder() + "/" + fileName;
  // RTLD_NOW: a symbol the executable lacks fails here, in one line,
  // rather than later in the middle of a call.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = ::dlerror();
    why = error ? error : "cannot load " + path;
    return nullptr;
  }
  void* entry = ::dlsym(handle, symbol);
  if (!entry) why = path + " has no " + symbol;
  return entry;
}

}  // namespace pf
