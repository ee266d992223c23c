#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/ui/Image.h"

// One theme's image of a file name.
struct ThemeObj {
  std::string themeName;
  pf::ImagePtr themeImg;  // null when the theme has no such file
};

// The registry of image themes: "theme.plist" in the bundle maps each theme
// name to its folder there. The current theme is the one last chosen
// (user default "LAST_THEME_SELECTD"), else the first the list names; a
// change is stored and announced as "kThemeChangeNotice".
class ThemeManager {
 public:
  static constexpr const char* kThemeFile = "theme.plist";
  static constexpr const char* kLastThemeKey = "LAST_THEME_SELECTD";
  static constexpr const char* kThemeChangeNotice = "kThemeChangeNotice";

  ThemeManager();

  // The one manager, made on first use (main thread).
  static std::shared_ptr<ThemeManager> shareInstence();
  // Tests start from no manager.
  static void resetInstance();
  // Has ImageHelper answer named images from the current theme first.
  static void installImageSource();

  // The current theme's image of that file name; null when there is none.
  pf::ImagePtr imageForCurrentTheme(const std::string& fileName) const;
  // Makes the theme current, stores it and posts the notice; nothing for
  // the empty name.
  void changeThemeTo(const std::string& themeName);
  // One entry per listed theme, in the list's order.
  std::vector<ThemeObj> getImgsByAllThemes(const std::string& fileName) const;

  // The contents of "theme.plist" (null when the file is missing).
  const nlohmann::json& _themesDic() const { return themesDic_; }
  const std::string& _currentThemeName() const { return currentThemeName_; }

 private:
  pf::ImagePtr imageIn(const std::string& themeName, const std::string& fileName) const;

  nlohmann::json themesDic_;
  std::string currentThemeName_;
};
