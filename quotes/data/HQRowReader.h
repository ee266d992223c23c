#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

// Reading the entries of quote reply rows. An entry that cannot be read for
// its kind throws HQBadRow; the converter loop catches it, drops the row and
// logs it. Readable means:
//  - text: a JSON string as it is, a number as its plain text, a flag "1"
//    or "0", a null as ""; a list or an object is not a text;
//  - float: a number, or the leading number of a string, as a 32-bit float;
//    a string that begins with no number ("", "--", "N/A"), null, lists and
//    objects are not numbers (they would reach the screens and the stored
//    favourites as prices of 0.00), nor is a value beyond the float range
//    (it would reach the screens as an infinite price);
//  - int: a number cut toward zero, or the leading digits of a string that
//    begins with a number, within the 32-bit range.
struct HQBadRow : std::runtime_error {
  using std::runtime_error::runtime_error;
};

namespace hqread {

std::string text(const nlohmann::json& value);
float number(const nlohmann::json& value);
int32_t integer(const nlohmann::json& value);
// The float multiplied (divided) by 100 in float arithmetic.
float x100(const nlohmann::json& value);
float per100(const nlohmann::json& value);

}  // namespace hqread

// One positional row: a JSON list read by index.
class HQRow {
 public:
  // Throws HQBadRow when the row is not a list.
  explicit HQRow(const nlohmann::json& row);

  size_t size() const { return row_.size(); }
  // Throws HQBadRow when the row is shorter than index + 1.
  const nlohmann::json& at(size_t index) const;

  std::string text(size_t index) const { return hqread::text(at(index)); }
  float number(size_t index) const { return hqread::number(at(index)); }
  int32_t integer(size_t index) const { return hqread::integer(at(index)); }
  float x100(size_t index) const { return hqread::x100(at(index)); }
  float per100(size_t index) const { return hqread::per100(at(index)); }

 private:
  const nlohmann::json& row_;
};

// One keyed row: a JSON object read by key; an absent key reads as "" or 0.
class HQKeyedRow {
 public:
  // Throws HQBadRow when the row is not an object.
  explicit HQKeyedRow(const nlohmann::json& row);

  std::string text(const char* key) const;
  float number(const char* key) const;

 private:
  const nlohmann::json& row_;
};
