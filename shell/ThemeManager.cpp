#include "shell/ThemeManager.h"

#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"

namespace {

std::shared_ptr<ThemeManager>& single() {
  static std::shared_ptr<ThemeManager> s;
  return s;
}

// Whether the bundle holds the image under `name` at either scale (a name
// without extension stands for a PNG, as for named images).
bool themeFolderHolds(const std::string& name) {
  std::string stem = name;
  std::string ext = ".png";
  const auto dot = name.find_last_of('.');
  const auto slash = name.find_last_of('/');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    stem = name.substr(0, dot);
    ext = name.substr(dot);
  }
  for (const std::string& candidate : {name, stem + ext, stem + "@2x" + ext}) {
    if (pf::files::exists(pf::Folders::bundlePath(candidate))) return true;
  }
  return false;
}

}  // namespace

ThemeManager::ThemeManager() {
  auto read = pf::plist::read(pf::Folders::bundlePath(kThemeFile));
  if (read.status == pf::plist::ReadStatus::kOk && read.value.is_object()) {
    themesDic_ = read.value;
  } else if (read.status == pf::plist::ReadStatus::kMalformed) {
    pf::log("theme.plist is not a property-list dictionary: " + read.error);
  }
  currentThemeName_ = pf::UserDefaults::standard().string(kLastThemeKey).value_or("");
  if (currentThemeName_.empty() && themesDic_.is_object() && !themesDic_.empty()) {
    currentThemeName_ = themesDic_.begin().key();
  }
}

std::shared_ptr<ThemeManager> ThemeManager::shareInstence() {
  auto& s = single();
  if (!s) s = std::make_shared<ThemeManager>();
  return s;
}

void ThemeManager::resetInstance() { single().reset(); }

void ThemeManager::installImageSource() {
  ImageHelper::setThemeImageSource(
      [](const std::string& name) { return ThemeManager::shareInstence()->imageForCurrentTheme(name); });
}

pf::ImagePtr ThemeManager::imageIn(const std::string& themeName, const std::string& fileName) const {
  if (!themesDic_.is_object() || fileName.empty()) return nullptr;
  auto it = themesDic_.find(themeName);
  if (it == themesDic_.end() || !it->is_string()) return nullptr;
  // A theme draws only some images: one it lacks is no fault (the plain
  // bundle image is taken), so it is not asked for and not logged as a
  // missing image. One it has is read as bundle images are: the @2x file
  // first on a scale-2 screen.
  const std::string name = it->get<std::string>() + "/" + fileName;
  if (!themeFolderHolds(name)) return nullptr;
  return pf::Image::named(name);
}

pf::ImagePtr ThemeManager::imageForCurrentTheme(const std::string& fileName) const {
  return imageIn(currentThemeName_, fileName);
}

void ThemeManager::changeThemeTo(const std::string& themeName) {
  if (themeName.empty()) return;
  currentThemeName_ = themeName;
  pf::UserDefaults::standard().setString(kLastThemeKey, themeName);
  pf::NotificationCenter::defaultCenter().post(kThemeChangeNotice);
}

std::vector<ThemeObj> ThemeManager::getImgsByAllThemes(const std::string& fileName) const {
  std::vector<ThemeObj> out;
  if (!themesDic_.is_object()) return out;
  for (auto it = themesDic_.begin(); it != themesDic_.end(); ++it)
    out.push_back({it.key(), imageIn(it.key(), fileName)});
  return out;
}
