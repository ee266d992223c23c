#pragma once

#include <nlohmann/json.hpp>
#include <string>

// The system's key-value store: small values (login state, page data, phone
// binding, version marks, search history) kept in the application's user
// defaults. Every set is written to disk before it returns.
class StorageUtil {
 public:
  // Stores the value and writes the store to disk. A null value removes the
  // key; an empty key is refused with a log line.
  static void setItemWithKey(const std::string& key, nlohmann::json item);
  static void setBool(const std::string& key, bool value);
  // Stores the object's archive (data: the object's JSON text) under the key.
  static void saveCustomObject(const std::string& key, const nlohmann::json& object);

  // The value under the key; null when there is none.
  static nlohmann::json getItemByKey(const std::string& key);
  // The flag under the key; false when there is none.
  static bool getBool(const std::string& key);
  // The object archived under the key; null when the key holds nothing or
  // something that is not such an archive.
  static nlohmann::json loadCustomObjectWithKey(const std::string& key);

  static void removeItem(const std::string& key);
  // Kept for callers of the original interface; it removes nothing.
  static void clearAll();
};
