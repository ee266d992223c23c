/*
 * Reads and writes three version marks as texts in the standard user defaults; a missing mark
 * reads as empty text.
 */
#include "Classes/AppEgine/Core/AppSetting.h"

#include "platform/foundation/UserDefaults.h"

namespace {

std::string stored(const char* key) { return pf::UserDefaults::standard().string(key).value_or(""); }

}  // namespace

std::string AppSetting::userInfoVersion() {
  std::string version = stored(kVersionKey);
  // CoreEngine::versionID turns "0.0" into 0, so a first run of version 1.0.0 (10000) counts as a
  // version change.
  return version.empty() ? "0.0" : version;
}

void AppSetting::userInfoVersion(const std::optional<std::string>& version) {
  if (version) pf::UserDefaults::standard().setString(kVersionKey, *version);
}

std::string AppSetting::oldVersion() { return stored(kOldVersionKey); }

void AppSetting::oldVersion(const std::string& version) {
  pf::UserDefaults::standard().setString(kOldVersionKey, version);
}

std::string AppSetting::newVersion() { return stored(kNewVersionKey); }

void AppSetting::newVersion(const std::string& version) {
  pf::UserDefaults::standard().setString(kNewVersionKey, version);
}
