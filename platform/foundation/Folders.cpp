#include "platform/foundation/Folders.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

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

namespace fs = std::filesystem;

constexpr fs::perms kOthers = fs::perms::group_all | fs::perms::others_all;

// Takes the group's and others' access from the entry (not through a link).
void keepOwn(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  if (ec || fs::is_symlink(status) || (status.permissions() & kOthers) == fs::perms::none) return;
  fs::permissions(path, kOthers, fs::perm_options::remove, ec);
}

// The home is the person's alone: no access for the group or others. A
// home an earlier build left open to them (0755 folders, 0644 files) is
// closed entry by entry in the application's own folders, once; the
// person's own access, and the files themselves, stay as they were. Other
// entries of the home are left alone (a home given as a folder that holds
// more than the application's), closed to others by the home itself.
void makePrivate(const std::string& home, const std::vector<std::string>& own) {
  std::error_code ec;
  const bool wasOpen = (fs::status(home, ec).permissions() & kOthers) != fs::perms::none;
  keepOwn(home);  // what the person may do there stays as it was
  if (!wasOpen) return;
  for (const std::string& folder : own) {
    keepOwn(folder);
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
      keepOwn(it->path());
    }
    ec.clear();
  }
}

}  // namespace

void setHome(const std::string& h) {
  {
    std::lock_guard lock(foldersMutex());
    homeRef() = absolutePath(h);
  }
  // What the application makes from here on (its files, databases, keys,
  // downloads) no other user may read.
  ::umask(077);
  files::makeDirs(home());
  makePrivate(home(), {documents(), library(), tmp()});
  for (const std::string& folder : {documents(), library(), caches(), tmp()}) {
    files::makeDirs(folder);
    keepOwn(folder);
  }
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
