#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Reading the entries of quote reply rows. An entry that cannot be read for
// its kind throws HQBadRow; the converter loop catches it, drops the row and
// logs it. Readable means:
//  - text: a JSON string as it is, a number as its plain text, a flag "1"
//    or "0", a null as ""; a list or an object is not a text;
//  - float: a number, or the leading number of a string, as a 32-bit float;
//    a string that begins with no number ("", "--", "N/A", "NaN",
//    "Infinity"), null and a number of 2^64 or more (1e300, an integer
//    beyond 64 bits) are a value the server has not got: a quiet NaN,
//    which the screens show as "--" and the stores never write as a
//    number, and the row is kept; lists and objects are not numbers;
//  - int (the keys of a row: minute, date, counts): a number cut toward
//    zero, or the leading digits of a string that begins with a number,
//    within the 32-bit range; anything else is unreadable;
//  - date (a trading day, yyyymmdd): an int that names a day of the
//    calendar in the years a market can have (kFirstMarketYear to
//    kLastMarketYear); 20261399, 101, 0 or 99991231 is unreadable.
struct HQBadRow : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One JSON value as the readers see it, whichever parser read the reply:
// scalars by value, texts as a view into the parsed reply, lists and
// objects by their size and a way to build their tree when one is needed
// (printing a bad row, a nested list). Valid while the reply is.
struct HQCell {
  enum class Kind : uint8_t { Null, Bool, Int, Uint, Float, String, Array, Object };
  Kind kind = Kind::Null;
  // The one member `kind` names; `size` counts the entries of a list or an
  // object.
  union {
    int64_t whole = 0;
    bool flag;
    uint64_t unsignedWhole;
    double real;
    size_t size;
  };
  std::string_view string;
  const void* source = nullptr;
  nlohmann::json (*makeTree)(const void* source) = nullptr;

  bool isNull() const { return kind == Kind::Null; }
  // The value as a JSON tree.
  nlohmann::json tree() const;
};

// The cell of a value of a parsed JSON tree (which must outlive it).
HQCell hqCell(const nlohmann::json& value);

// One row: its own cell and, for a list or an object, its entries one level
// deep (`keys` names them for an object, in the order received).
struct HQRowValue {
  HQCell self;
  std::span<const HQCell> entries;
  std::span<const std::string_view> keys;
};

namespace hqread {

// The years a trading day can lie in: no exchange the quotes come from
// traded before 1990, and a year past 2100 is a broken feed.
inline constexpr int32_t kFirstMarketYear = 1990;
inline constexpr int32_t kLastMarketYear = 2100;

std::string text(const HQCell& value);
// The same text written over `into`, reusing its storage.
void text(const HQCell& value, std::string& into);
float number(const HQCell& value);
int32_t integer(const HQCell& value);
int32_t date(const HQCell& value);
// The float multiplied (divided) by 100 in float arithmetic.
float x100(const HQCell& value);
float per100(const HQCell& value);

inline std::string text(const nlohmann::json& value) { return text(hqCell(value)); }
inline float number(const nlohmann::json& value) { return number(hqCell(value)); }
inline int32_t integer(const nlohmann::json& value) { return integer(hqCell(value)); }
inline int32_t date(const nlohmann::json& value) { return date(hqCell(value)); }
inline float x100(const nlohmann::json& value) { return x100(hqCell(value)); }
inline float per100(const nlohmann::json& value) { return per100(hqCell(value)); }

}  // namespace hqread

// One positional row: a JSON list read by index.
class HQRow {
 public:
  // Throw HQBadRow when the row is not a list.
  explicit HQRow(const nlohmann::json& row);
  explicit HQRow(const HQRowValue& row);
  HQRow(const HQRow&) = delete;
  HQRow& operator=(const HQRow&) = delete;

  size_t size() const { return entries_.size(); }
  // Throws HQBadRow when the row is shorter than index + 1.
  const HQCell& at(size_t index) const;

  std::string text(size_t index) const { return hqread::text(at(index)); }
  void text(size_t index, std::string& into) const { hqread::text(at(index), into); }
  float number(size_t index) const { return hqread::number(at(index)); }
  int32_t integer(size_t index) const { return hqread::integer(at(index)); }
  int32_t date(size_t index) const { return hqread::date(at(index)); }
  float x100(size_t index) const { return hqread::x100(at(index)); }
  float per100(size_t index) const { return hqread::per100(at(index)); }

 private:
  std::vector<HQCell> own_;
  std::span<const HQCell> entries_;
};

// One keyed row: a JSON object read by key; an absent key reads as "" or 0,
// a present one as above.
// A key sent twice reads as its last value.
class HQKeyedRow {
 public:
  // Throw HQBadRow when the row is not an object.
  explicit HQKeyedRow(const nlohmann::json& row);
  explicit HQKeyedRow(const HQRowValue& row);
  HQKeyedRow(const HQKeyedRow&) = delete;
  HQKeyedRow& operator=(const HQKeyedRow&) = delete;

  // The entry of `key`, or nullptr.
  const HQCell* find(std::string_view key) const;
  std::string text(std::string_view key) const;
  float number(std::string_view key) const;

 private:
  std::vector<HQCell> own_;
  std::vector<std::string_view> ownKeys_;
  std::span<const HQCell> entries_;
  std::span<const std::string_view> keys_;
};
