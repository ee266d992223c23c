#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

// Typed access by key to a dictionary (a JSON object), as the data-row
// category of the mutable dictionary offered it.
//
// A JSON null is the platform's null placeholder: a value that can be stored
// and that differs from an absent key. Every getter goes through the stored
// value's text form, so the text "12.5" and the number 12.5 read back alike.
// Nothing is ever stored under an empty key (blank after trimming).
//
// Rows of the SQL layer are maps of text to text; the same operations work
// on them (numbers are stored as their text form, no placeholder exists).
class NSMutableDictionaryDataRow {
 public:
  using Json = nlohmann::json;
  using TextRow = std::map<std::string, std::string>;

  // True for the null placeholder and for a value whose text form is blank.
  static bool isEmpty(const Json& value);
  static bool isEmpty(std::string_view text);

  // The value's text form: a text is itself, a number its shortest decimal
  // text, a flag "1" or "0", the placeholder "<null>".
  static std::string textForm(const Json& value);

  // Reading a text as a number takes its leading number; anything else is 0.
  static int32_t intValue(std::string_view text);
  static int64_t longLongValue(std::string_view text);
  static float floatValue(std::string_view text);
  static double doubleValue(std::string_view text);
  // YES when, after blanks, a sign and zeros, the text starts with Y, T
  // (either case) or a digit 1-9.
  static bool boolValue(std::string_view text);

  // Setters. A text that counts as empty (the placeholder, blank) is stored
  // as "".
  static void setString(Json& dict, const Json& value, const std::string& key);
  static void setInt(Json& dict, int32_t value, const std::string& key);
  static void setLong(Json& dict, int32_t value, const std::string& key);
  static void setLongLong(Json& dict, int64_t value, const std::string& key);
  static void setFloat(Json& dict, float value, const std::string& key);
  static void setDouble(Json& dict, double value, const std::string& key);
  static void setInteger(Json& dict, int32_t value, const std::string& key);
  // A value that is not a number is not stored.
  static void setNumber(Json& dict, const Json& number, const std::string& key);
  static void setBool(Json& dict, bool value, const std::string& key);
  static void setObject(Json& dict, const Json& value, const std::string& key);

  // Getters: "" / 0 / NO when nothing is stored.
  static std::string getStringWithKey(const Json& dict, const std::string& key);
  static int32_t getIntWithKey(const Json& dict, const std::string& key);
  static int32_t getLongWithKey(const Json& dict, const std::string& key);
  static int64_t getLongLongWithKey(const Json& dict, const std::string& key);
  static float getFloatWithKey(const Json& dict, const std::string& key);
  static double getDoubleWithKey(const Json& dict, const std::string& key);
  static int32_t getIntegerWithKey(const Json& dict, const std::string& key);
  static std::optional<double> getNumberWithKey(const Json& dict, const std::string& key);
  static bool getBoolWithKey(const Json& dict, const std::string& key);
  // The stored value (the placeholder included); nothing for an empty key
  // or a missing entry.
  static std::optional<Json> getObjectWithKey(const Json& dict, const std::string& key);
  // The stored value without a copy; null pointer when absent.
  static const Json* find(const Json& dict, const std::string& key);

  // The same on a row of texts.
  static void setString(TextRow& row, std::string_view value, const std::string& key);
  static void setInt(TextRow& row, int32_t value, const std::string& key);
  static void setLongLong(TextRow& row, int64_t value, const std::string& key);
  static void setFloat(TextRow& row, float value, const std::string& key);
  static void setDouble(TextRow& row, double value, const std::string& key);
  static void setBool(TextRow& row, bool value, const std::string& key);
  static std::string getStringWithKey(const TextRow& row, const std::string& key);
  static int32_t getIntWithKey(const TextRow& row, const std::string& key);
  static int64_t getLongLongWithKey(const TextRow& row, const std::string& key);
  static float getFloatWithKey(const TextRow& row, const std::string& key);
  static double getDoubleWithKey(const TextRow& row, const std::string& key);
  static bool getBoolWithKey(const TextRow& row, const std::string& key);
};
