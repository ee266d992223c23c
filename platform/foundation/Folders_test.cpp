#include "platform/foundation/Folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/TestHome.h"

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

namespace pf {
namespace folders_test {

int modeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// A home as an earlier build left it: folders and files open to every
// user of the machine.
void writeOpen(const std::string& path, const std::string& content, int mode = 0644) {
  ASSERT_TRUE(files::atomicWrite(path, content));
  ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(mode)), 0);
}

class FoldersTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Device::reset();
    if (!made_.empty()) files::remove(made_);
  }
  std::string made_;
};

TEST_F(FoldersTest, AFreshHomeIsThePersonsAlone) {
  made_ = testing::makeTempHome();
  const std::string home = made_ + "/juyue";
  Folders::setHome(home);
  for (const std::string& folder :
       {home, Folders::documents(), Folders::library(), Folders::caches(), Folders::tmp()}) {
    EXPECT_EQ(modeOf(folder), 0700) << folder;
  }
  // What the application writes from then on, in folders of its own too.
  const std::string file = Folders::documents() + "/10001/userInfo.plist";
  ASSERT_TRUE(files::atomicWrite(file, "<plist/>"));
  EXPECT_EQ(modeOf(file), 0600);
  EXPECT_EQ(modeOf(Folders::documents() + "/10001"), 0700);
}

TEST_F(FoldersTest, AHomeAnEarlierBuildLeftOpenIsClosedAndEveryStoredFileStillRead) {
  made_ = testing::makeTempHome();
  const std::string home = made_ + "/juyue";
  for (const std::string& folder : {home, home + "/Documents", home + "/Documents/10001", home + "/Library",
                                    home + "/Library/Preferences", home + "/Library/Caches", home + "/tmp"}) {
    ASSERT_TRUE(files::makeDirs(folder));
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  }
  const std::string identifier = "0F8C5A7E-2B1D-4C3E-9A6F-1D2E3F4A5B6C";
  writeOpen(home + "/Documents/userInfo.plist", plist::serialize({{"bankPwd", "3f2a9c"}}));
  writeOpen(home + "/Library/vendor-identifier", identifier);
  writeOpen(home + "/Library/Preferences/juyue.json", R"({"phone": "13800001234"})");
  writeOpen(home + "/Documents/10001/pri.key", "-----BEGIN PRIVATE KEY-----", 0600);
  const std::string outside = made_ + "/beside.txt";  // not the home's: left alone
  writeOpen(outside, "beside");
  // Not the application's, though in its home: left as it is (the home,
  // closed, keeps others out).
  const std::string notOurs = home + "/notes.txt";
  writeOpen(notOurs, "notes");

  Folders::setHome(home);
  for (const std::string& folder : {home, home + "/Documents", home + "/Documents/10001", home + "/Library",
                                    home + "/Library/Preferences", home + "/Library/Caches", home + "/tmp"}) {
    EXPECT_EQ(modeOf(folder), 0700) << folder;
  }
  for (const std::string& file : {home + "/Documents/userInfo.plist", home + "/Library/vendor-identifier",
                                  home + "/Library/Preferences/juyue.json", home + "/Documents/10001/pri.key"}) {
    EXPECT_EQ(modeOf(file), 0600) << file;
  }
  EXPECT_EQ(modeOf(outside), 0644);
  EXPECT_EQ(modeOf(notOurs), 0644);
  // Each is read as before.
  EXPECT_EQ(plist::read(home + "/Documents/userInfo.plist").value, (nlohmann::json{{"bankPwd", "3f2a9c"}}));
  Device::reset();
  EXPECT_EQ(Device::vendorIdentifier(), identifier);
  EXPECT_EQ(UserDefaults::standard().string("phone"), "13800001234");
  EXPECT_EQ(files::read(home + "/Documents/10001/pri.key"), "-----BEGIN PRIVATE KEY-----");
}

}  // namespace folders_test
}  // namespace pf
