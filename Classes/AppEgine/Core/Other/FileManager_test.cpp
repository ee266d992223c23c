/*
 * Exercises the picture cache on real files below the caches folder. URLs are turned into file
 * paths, whose names are checked as a 32-digit digest plus an optional extension; pictures are
 * then written to such paths and read back by URL. The size and clean-up checks work on the same
 * shared folder, so what one test leaves there can be seen by another that runs after it on the
 * same folder.
 */
#include "Classes/AppEgine/Core/Other/FileManager.h"

#include <gtest/gtest.h>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/ui/Image.h"

namespace file_manager_test {

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path comes back.
std::string nameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

TEST(FileManager, PictureFolderIsMadeInTheCaches) {
  const std::string folder = FileManager::cachePathForPicture();
  EXPECT_EQ(folder, pf::files::join(pf::Folders::caches(), "Pictures"));
  EXPECT_TRUE(pf::files::isDirectory(folder));
  EXPECT_EQ(FileManager::cachePathForFile(), pf::Folders::caches());
}

// URLs that differ only where a name of their pieces joined with "_" would
// not (":", "/", "." against "_") get files of their own.
TEST(FileManager, EveryUrlHasItsOwnPictureFile) {
  // The first and last URL differ only in the case of the extension, which is lowered in the file
  // name; there the digest alone keeps the two files apart.
  const char* urls[] = {
      "http://img.juyue.com/a/b.png", "http://img.juyue.com/a_b.png",  "http://img_juyue.com/a/b.png",
      "http://img.juyue.com/a.b.png", "https://img.juyue.com/a/b.png", "http://img.juyue.com/a/b.PNG",
  };
  std::set<std::string> paths;
  for (const char* url : urls) {
    const std::string path = FileManager::picturePathOfUrl(url);
    EXPECT_EQ(path.substr(0, path.rfind('/')), FileManager::cachePathForPicture());
    paths.insert(path);
  }
  // The set merges equal paths, so its size reaches the number of URLs only if no two share a
  // file.
  EXPECT_EQ(paths.size(), std::size(urls));
  EXPECT_EQ(FileManager::picturePathOfUrl(urls[0]), FileManager::picturePathOfUrl(urls[0]));
}

TEST(FileManager, PictureNamesKeepALowerCaseExtension) {
  struct Case {
    const char* url;
    const char* extension;  // "" for none
  };
  const Case cases[] = {
      {"http://h/p/Photo.JPG", ".jpg"},
      {"http://h/p/a.png?v=2#x", ".png"},
      {"http://h/p/avatar", ""},
      {"http://h.com", ""},
      {"http://h/p/a.p/ng", ""},
      {"http://h/p/x.png%2F..%2Fy", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    const std::string name = nameOf(FileManager::picturePathOfUrl(c.url));
    EXPECT_EQ(name.size(), 32 + std::string(c.extension).size()) << c.url;
    EXPECT_EQ(name.substr(32), c.extension) << c.url;
    // The first character that is no hex digit must be the dot at position 32, right after the
    // digest; a name without an extension has no such character.
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), 32u == name.size() ? std::string::npos : 32u) << c.url;
  }
}

TEST(FileManager, PicturesAreStoredAndReadBack) {
  const std::string url = "http://img.juyue.com/avatar/10.png";
  EXPECT_EQ(FileManager::pictureOfUrl(url), nullptr);
  auto image = pf::Image::filled(pf::Color::red(), {4, 3});
  // PNG keeps pixels exactly, so the colour read back can be compared for equality.
  FileManager::savePictureData(image->pngData(), FileManager::picturePathOfUrl(url));
  auto back = FileManager::pictureOfUrl(url);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->pixelWidth(), 4);
  EXPECT_EQ(back->pixelAt(1, 1), pf::Color::red());
  // A file that is no image gives nothing.
  FileManager::savePictureData("<html>404</html>", FileManager::picturePathOfUrl("http://h/broken.png"));
  EXPECT_EQ(FileManager::pictureOfUrl("http://h/broken.png"), nullptr);
}

TEST(FileManager, SizesAndCleanUp) {
  const std::string folder = FileManager::cachePathForPicture();
  // Needs a picture folder without files at the start; a picture left by another test would break
  // this and the exact sums below.
  EXPECT_EQ(FileManager::cacheUsed(), 0.0f);
  // Two files of 2^19 bytes make 2^20, exactly one mebibyte, so the float comparison with 1.0
  // below is exact.
  ASSERT_TRUE(pf::files::atomicWrite(pf::files::join(folder, "a"), std::string(1 << 19, 'a')));
  ASSERT_TRUE(pf::files::atomicWrite(pf::files::join(folder, "b"), std::string(1 << 19, 'b')));
  ASSERT_TRUE(pf::files::makeDirs(pf::files::join(folder, "sub")));
  ASSERT_TRUE(pf::files::atomicWrite(pf::files::join(folder, "sub/c"), std::string(1000, 'c')));
  EXPECT_EQ(FileManager::allCapacityInPath(folder), 1u << 20);  // the sub-folder is not counted
  EXPECT_EQ(FileManager::cacheUsed(), 1.0f);
  EXPECT_EQ(FileManager::allCapacityInPath(pf::files::join(folder, "missing")), 0u);

  FileManager::clearAllCache();
  EXPECT_TRUE(pf::files::isDirectory(folder));
  EXPECT_TRUE(pf::files::list(folder).empty());
  EXPECT_EQ(FileManager::cacheUsed(), 0.0f);
  FileManager::removeAllFilesInPath(pf::files::join(folder, "missing"));  // nothing to do, no failure
}

}  // namespace file_manager_test
