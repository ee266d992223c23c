#include "platform/foundation/Folders.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/foundation/Files.h"

#ifndef JUYUE_SOURCE_RESOURCES
#define JUYUE_SOURCE_RESOURCES "resources"
#endif

namespace pf::Folders {
namespace {
std::mutex& foldersMutex() {
  static std::mutex m;
  return m;
}
std::string& homeRef() {
  static std::string h;
  return h;
}
std::string& bundleRef() {
  static std::string b;
  return b;
}
// Folders are kept absolute, made so once when they are set: a relative one
// would mean another place whenever the working folder changes, and a file
// URL made from it ("file://" + path) names no file at all.
std::string absolutePath(const std::string& path) {
  if (path.empty()) return path;
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(path, ec);
  if (ec) return path;
  std::string text = full.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}
}  // namespace

void setHome(const std::string& h) {
  {
    std::lock_guard lock(foldersMutex());
    homeRef() = absolutePath(h);
  }
  files::makeDirs(documents());
  files::makeDirs(caches());
  files::makeDirs(tmp());
}

std::string home() {
  std::lock_guard lock(foldersMutex());
  if (homeRef().empty()) {
    const char* env = std::getenv("HOME");
    homeRef() = absolutePath(files::join(env ? env : "/tmp", ".juyue"));
  }
  return homeRef();
}

std::string documents() { return files::join(home(), "Documents"); }
std::string library() { return files::join(home(), "Library"); }
std::string caches() { return files::join(library(), "Caches"); }
std::string tmp() { return files::join(home(), "tmp"); }

void setBundle(const std::string& b) {
  std::lock_guard lock(foldersMutex());
  bundleRef() = absolutePath(b);
}

std::string bundle() {
  std::lock_guard lock(foldersMutex());
  if (bundleRef().empty()) {
    const char* env = std::getenv("JUYUE_BUNDLE");
    bundleRef() = absolutePath(env && *env ? env : JUYUE_SOURCE_RESOURCES);
  }
  return bundleRef();
}

std::string bundlePath(const std::string& relative) { return files::join(bundle(), relative); }

}  // namespace pf::Folders
