#include "Classes/AppEgine/Core/Other/FileManager.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "Classes/AppEgine/Core/Other/EncryptHelper.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"

namespace {

// The extension of the URL's path (query and fragment left out), lower case;
// "" when the last path component has none or one that is not a plain short
// word, so a URL cannot put odd characters into a file name.
std::string pathExtension(std::string_view url) {
  const size_t scheme = url.find("://");
  std::string_view rest = scheme == std::string_view::npos ? url : url.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("?#"));
  const size_t slash = rest.rfind('/');
  if (slash == std::string_view::npos) return "";  // only a host
  const std::string_view last = rest.substr(slash + 1);
  const size_t dot = last.rfind('.');
  if (dot == std::string_view::npos) return "";
  std::string extension(last.substr(dot + 1));
  if (extension.empty() || extension.size() > 8 ||
      !std::all_of(extension.begin(), extension.end(), [](unsigned char c) { return std::isalnum(c); }))
    return "";
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

}  // namespace

std::string FileManager::cachePathForFile() { return pf::Folders::caches(); }

std::string FileManager::cachePathForPicture() {
  const std::string folder = pf::files::join(cachePathForFile(), "Pictures");
  if (!pf::files::isDirectory(folder)) pf::files::makeDirs(folder);
  return folder;
}

std::string FileManager::picturePathOfUrl(std::string_view url) {
  // Named by a digest of the whole URL: a name of its pieces (cut at ":",
  // "/" and ".", joined with "_") would give different URLs one file, and
  // one could be served another's picture.
  std::string name = EncryptHelper::md5Hex(url, false);
  const std::string extension = pathExtension(url);
  if (!extension.empty()) name += "." + extension;
  return pf::files::join(cachePathForPicture(), name);
}

void FileManager::savePictureData(std::string_view data, const std::string& path) {
  pf::files::atomicWrite(path, data);
}

pf::ImagePtr FileManager::pictureOfUrl(std::string_view url) {
  const std::string path = picturePathOfUrl(url);
  if (!pf::files::exists(path)) return nullptr;
  return pf::Image::fromFile(path);
}

float FileManager::cacheUsed() {
  return static_cast<float>(allCapacityInPath(cachePathForPicture())) / static_cast<float>(1u << 20);
}

void FileManager::clearAllCache() { removeAllFilesInPath(cachePathForPicture()); }

uint32_t FileManager::allCapacityInPath(const std::string& folder) {
  uint64_t total = 0;
  for (const std::string& name : pf::files::list(folder)) {
    const std::string path = pf::files::join(folder, name);
    if (pf::files::isDirectory(path)) continue;
    total += pf::files::size(path).value_or(0);
  }
  return static_cast<uint32_t>(std::min<uint64_t>(total, std::numeric_limits<uint32_t>::max()));
}

void FileManager::removeAllFilesInPath(const std::string& folder) {
  for (const std::string& name : pf::files::list(folder)) pf::files::remove(pf::files::join(folder, name));
}
