#pragma once

#include <optional>
#include <string>

// The application-version marks in the user defaults: the version that ran
// last ("version"), and the two sides of the last version change
// ("OldVersion", "NewVersion"). Every write reaches the disk at once.
class AppSetting {
 public:
  static constexpr const char* kVersionKey = "version";
  static constexpr const char* kOldVersionKey = "OldVersion";
  static constexpr const char* kNewVersionKey = "NewVersion";

  // The stored text; "0.0" when none or the empty text is stored.
  static std::string userInfoVersion();
  // Stores nothing when given nothing.
  static void userInfoVersion(const std::optional<std::string>& version);
  // The stored texts; "" when none is stored.
  static std::string oldVersion();
  static void oldVersion(const std::string& version);
  static std::string newVersion();
  static void newVersion(const std::string& version);
};
