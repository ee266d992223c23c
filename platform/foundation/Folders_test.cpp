#include "platform/foundation/Folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/foundation/Files.h"

namespace pf::Folders {
namespace folders_test {

// Relative folders (juyue --home home, JUYUE_BUNDLE=bundle) are taken from
// the working folder once, when set, and stay where they were when it
// changes: every path made from them, file URLs too, names the same files.
TEST(Folders, RelativeFoldersAreMadeAbsoluteOnceWhenSet) {
  const std::string base = std::filesystem::canonical(tmp()).string();
  const std::string workingFolder = std::filesystem::current_path().string();
  const char* bundleBefore = std::getenv("JUYUE_BUNDLE");
  const std::string keptBundleEnv = bundleBefore ? bundleBefore : "";
  const std::string keptBundle = bundle();
  ASSERT_EQ(::chdir(base.c_str()), 0);

  setHome("rel/./home/");
  ::setenv("JUYUE_BUNDLE", "bundle", 1);
  setBundle("");  // read from the environment at the next use
  EXPECT_EQ(home(), base + "/rel/home");
  EXPECT_EQ(bundle(), base + "/bundle");
  ASSERT_EQ(::chdir("/"), 0);
  EXPECT_EQ(documents(), base + "/rel/home/Documents");
  EXPECT_TRUE(files::isDirectory(documents()));
  EXPECT_EQ(bundlePath("www/index.html"), base + "/bundle/www/index.html");
  setBundle("other/../resources");
  EXPECT_EQ(bundle(), "/resources");
  // Absolute folders stay as they are.
  setBundle(base + "/b");
  EXPECT_EQ(bundle(), base + "/b");

  ASSERT_EQ(::chdir(workingFolder.c_str()), 0);
  if (bundleBefore) {
    ::setenv("JUYUE_BUNDLE", keptBundleEnv.c_str(), 1);
  } else {
    ::unsetenv("JUYUE_BUNDLE");
  }
  setBundle(keptBundle);
}

}  // namespace folders_test
}  // namespace pf::Folders
