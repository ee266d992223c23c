/*
 * Runs ThemeManager against a small bundle built in the temporary folder, and at the end against
 * the bundle in normal use. The colour of an image tells which folder it came from: red and blue
 * belong to the two themes, green to the plain bundle. A manager reads the theme list and the
 * stored choice only in its constructor, so each test prepares both first and makes a new manager
 * to see a change in them.
 */
#include "shell/ThemeManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"

namespace theme_manager_test {

// A bundle of its own: "theme.plist" naming two themes, a red "bg.png" in
// the first one's folder and a blue one in the second's.
class Themes : public ::testing::Test {
 public:
  void SetUp() override {
    oldBundle = pf::Folders::bundle();
    bundle = pf::files::join(pf::Folders::tmp(), "bundle");
    pf::files::makeDirs(bundle + "/themes/red");
    pf::files::makeDirs(bundle + "/themes/blue");
    pf::Folders::setBundle(bundle);
    pf::Image::filled(pf::Color::red(), {4, 4})->writePng(bundle + "/themes/red/bg.png");
    pf::Image::filled(pf::Color::blue(), {4, 4})->writePng(bundle + "/themes/blue/bg.png");
    pf::NotificationCenter::defaultCenter().addObserver(this, ThemeManager::kThemeChangeNotice, nullptr,
                                                        [this](const pf::Notification&) { ++notices; });
    // Dropped after the bundle is switched, so the next shared manager reads its list from this
    // bundle.
    ThemeManager::resetInstance();
  }
  void TearDown() override {
    ThemeManager::resetInstance();
    // The installed source would outlive the test and make a new shared manager on the next image
    // lookup.
    ImageHelper::setThemeImageSource({});
    pf::Folders::setBundle(oldBundle);
  }
  void writeThemes(const nlohmann::json& themes) { ASSERT_TRUE(pf::plist::write(bundle + "/theme.plist", themes)); }
  // The images are filled with one colour, so one pixel identifies them; a missing image gives
  // clear, which none of them uses.
  static pf::Color colourOf(const pf::ImagePtr& image) { return image ? image->pixelAt(0, 0) : pf::Color::clear(); }

  std::string oldBundle, bundle;
  int notices = 0;
};

TEST_F(Themes, FirstThemeUntilOneIsChosenWhichTheNextRunReadsBack) {
  // A JSON object iterates in key order, so "blue" comes first however the list is written.
  writeThemes({{"blue", "themes/blue"}, {"red", "themes/red"}});
  auto first = std::make_shared<ThemeManager>();
  EXPECT_EQ(first->_currentThemeName(), "blue");  // nothing stored: the first listed
  EXPECT_EQ(colourOf(first->imageForCurrentTheme("bg.png")), pf::Color::blue());
  EXPECT_EQ(first->imageForCurrentTheme("missing.png"), nullptr);

  first->changeThemeTo("");
  EXPECT_EQ(notices, 0);
  EXPECT_EQ(first->_currentThemeName(), "blue");
  // Falling back to the first theme does not store it; only changeThemeTo with a name writes the
  // key.
  EXPECT_FALSE(pf::UserDefaults::standard().contains(ThemeManager::kLastThemeKey));

  first->changeThemeTo("red");
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(colourOf(first->imageForCurrentTheme("bg.png")), pf::Color::red());
  // Stands for the next run: its constructor finds "red" in the user defaults and does not fall
  // back to "blue".
  auto next = std::make_shared<ThemeManager>();
  EXPECT_EQ(next->_currentThemeName(), "red");

  // Every theme's image of one name, in the list's order.
  auto all = next->getImgsByAllThemes("bg.png");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].themeName, "blue");
  EXPECT_EQ(colourOf(all[0].themeImg), pf::Color::blue());
  EXPECT_EQ(all[1].themeName, "red");
  EXPECT_EQ(colourOf(all[1].themeImg), pf::Color::red());
  // A theme without the file still gets its entry, with a null image, so the result stays as long
  // as the theme list.
  EXPECT_EQ(next->getImgsByAllThemes("none.png")[1].themeImg, nullptr);

  // Installed, the current theme answers the application's named images.
  pf::files::makeDirs(bundle);
  pf::Image::filled(pf::Color::green(), {4, 4})->writePng(bundle + "/bg.png");
  EXPECT_EQ(colourOf(ImageHelper::localImage("bg.png")), pf::Color::green());
  ThemeManager::installImageSource();
  // The installed source asks the shared manager, not the two made above, so the theme is chosen
  // on that one. Its red image must then win over the green one of the same name.
  ThemeManager::shareInstence()->changeThemeTo("red");
  EXPECT_EQ(colourOf(ImageHelper::localImage("bg.png")), pf::Color::red());
}

TEST_F(Themes, WithoutAThemeListThereIsNoThemeAndNoThemedImage) {
  // One row: how the list file is prepared, the theme name stored beforehand (empty for none) and
  // the current name expected. A stored name is taken without a look at the list, which is why
  // "red" stays current even with no theme.plist.
  struct Case {
    const char* name;
    std::function<void(Themes&)> prepare;
    std::string stored;
    std::string current;
  };
  const std::vector<Case> cases = {
      {"no theme.plist", [](Themes&) {}, "", ""},
      {"no theme.plist, a stored theme", [](Themes&) {}, "red", "red"},
      {"an empty list", [](Themes& t) { t.writeThemes(nlohmann::json::object()); }, "", ""},
      {"not a property list", [](Themes& t) { pf::files::atomicWrite(t.bundle + "/theme.plist", "{oops"); }, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file and the stored name outlast a manager, so what the previous row left is removed
    // before the next is set up.
    pf::files::remove(bundle + "/theme.plist");
    pf::UserDefaults::standard().remove(ThemeManager::kLastThemeKey);
    if (!c.stored.empty()) pf::UserDefaults::standard().setString(ThemeManager::kLastThemeKey, c.stored);
    c.prepare(*this);
    ThemeManager manager;
    EXPECT_EQ(manager._currentThemeName(), c.current);
    EXPECT_EQ(manager.imageForCurrentTheme("bg.png"), nullptr);
    // Without a list the method returns early; with an empty one its loop has nothing to visit.
    // Both give no entries.
    EXPECT_TRUE(manager.getImgsByAllThemes("bg.png").empty());
  }
}

// The bundle's own theme list names "default", whose folder holds the
// images a theme restyles, drawn as the plain bundle draws them.
TEST(ShippedThemes, TheDefaultThemeIsCurrentAndDrawsItsImagesAsThePlainBundleDoes) {
  ThemeManager::resetInstance();
  ThemeManager manager;
  EXPECT_EQ(manager._currentThemeName(), "default");
  const std::string folder = pf::Folders::bundlePath(manager._themesDic().value("default", ""));
  ASSERT_TRUE(pf::files::isDirectory(folder)) << folder;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.find("@2x.") == std::string::npos) names.push_back(name);
  }
  EXPECT_NE(std::find(names.begin(), names.end(), "scrollTab_bg.png"), names.end());
  // A lower bound, so that the loop below cannot pass merely because the folder is almost empty.
  EXPECT_GE(names.size(), 10u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // The same name is looked up twice, once inside the theme's folder and once at the bundle's
    // top level.
    auto themed = manager.imageForCurrentTheme(name);
    auto plain = pf::Image::named(name);
    ASSERT_TRUE(themed && plain);
    EXPECT_EQ(themed->size(), plain->size());
    EXPECT_EQ(themed->pixels(), plain->pixels());
  }
}

}  // namespace theme_manager_test
