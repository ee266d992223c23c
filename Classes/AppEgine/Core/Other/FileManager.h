#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/Image.h"

// The caches folder and the picture cache: one file per picture URL in the
// folder "Pictures" of the caches folder, with its size and clean-up.
class FileManager {
 public:
  // The caches folder.
  static std::string cachePathForFile();
  // The picture folder, created with its parents when missing (a failure to
  // create it is ignored).
  static std::string cachePathForPicture();
  // The picture file of a URL: named by the MD5 digest of the whole URL,
  // with the extension of the URL's path in lower case when it has one.
  static std::string picturePathOfUrl(std::string_view url);
  // Writes the bytes atomically; the outcome is not reported.
  static void savePictureData(std::string_view data, const std::string& path);
  // The picture stored for the URL; nothing when there is none or it is
  // not an image.
  static pf::ImagePtr pictureOfUrl(std::string_view url);
  // Mebibytes used by the picture folder.
  static float cacheUsed();
  // Empties the picture folder (the folder stays).
  static void clearAllCache();
  // Sum of the sizes of the folder's files, sub-folders not counted; 0 for an
  // empty or missing folder; at most 2^32 - 1.
  static uint32_t allCapacityInPath(const std::string& folder);
  // Removes every entry of the folder, sub-folders with their content; the
  // folder stays; errors are ignored.
  static void removeAllFilesInPath(const std::string& folder);
};
