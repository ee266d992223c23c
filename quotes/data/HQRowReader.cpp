#include "quotes/data/HQRowReader.h"

#include <cfloat>
#include <chrono>
#include <cmath>
#include <limits>

#include "Classes/AppEgine/Core/Other/NumberText.h"
#include "platform/foundation/LeadingNumber.h"
#include "store/NSMutableDictionaryDataRow.h"

using Json = nlohmann::json;
using Kind = HQCell::Kind;

namespace {

// An integer text must begin with a number: "--" or "N/A" would otherwise
// read as minute or date 0.
std::string_view numericText(const HQCell& value) {
  if (!pf::hasLeadingNumber(value.string)) throw HQBadRow("not a number");
  return value.string;
}

// Quote values stay far below 2^64 (amounts in yuan, volumes in shares);
// a number that reaches it (1e300, an integer beyond 64 bits, which the
// parsers hand over as a float) is a broken feed, not a value.
constexpr double kBeyondAnyValue = 0x1p64;

double plain(double value) {
  return std::fabs(value) < kBeyondAnyValue ? value : std::numeric_limits<double>::quiet_NaN();
}

// A value the server has not got ("--", "", "N/A", "NaN", "Infinity",
// null) is no number, and must not become a price of 0.00: it reads as
// NaN, shown as "--". So does a number no quote value can be.
double asDouble(const HQCell& value) {
  switch (value.kind) {
    case Kind::Int:
      return static_cast<double>(value.whole);
    case Kind::Uint:
      return static_cast<double>(value.unsignedWhole);
    case Kind::Float:
      return plain(value.real);
    case Kind::String:
      if (!pf::hasLeadingNumber(value.string)) return std::numeric_limits<double>::quiet_NaN();
      return plain(NSMutableDictionaryDataRow::doubleValue(value.string));
    case Kind::Bool:
      return value.flag ? 1.0 : 0.0;
    case Kind::Null:
      return std::numeric_limits<double>::quiet_NaN();
    default:
      throw HQBadRow("not a number");
  }
}

// Missing stays missing, and so does what would reach the screens as an
// infinite price.
float toFloat(double value) {
  if (!(std::fabs(value) <= FLT_MAX)) return std::numeric_limits<float>::quiet_NaN();
  return static_cast<float>(value);
}

float finite(float value) { return std::isinf(value) ? std::numeric_limits<float>::quiet_NaN() : value; }

Json treeOfJson(const void* source) { return *static_cast<const Json*>(source); }

void cellsOfList(const Json& row, std::vector<HQCell>& cells) {
  cells.reserve(row.size());
  for (const Json& entry : row) cells.push_back(hqCell(entry));
}

}  // namespace

Json HQCell::tree() const {
  switch (kind) {
    case Kind::Null:
      return nullptr;
    case Kind::Bool:
      return flag;
    case Kind::Int:
      return whole;
    case Kind::Uint:
      return unsignedWhole;
    case Kind::Float:
      return real;
    case Kind::String:
      return std::string(string);
    default:
      return makeTree ? makeTree(source) : Json();
  }
}

HQCell hqCell(const Json& value) {
  HQCell cell;
  switch (value.type()) {
    case Json::value_t::boolean:
      cell.kind = Kind::Bool;
      cell.flag = value.get<bool>();
      break;
    case Json::value_t::number_integer:
      cell.kind = Kind::Int;
      cell.whole = value.get<int64_t>();
      break;
    case Json::value_t::number_unsigned:
      cell.kind = Kind::Uint;
      cell.unsignedWhole = value.get<uint64_t>();
      break;
    case Json::value_t::number_float:
      cell.kind = Kind::Float;
      cell.real = value.get<double>();
      break;
    case Json::value_t::string:
      cell.kind = Kind::String;
      cell.string = value.get_ref<const std::string&>();
      break;
    case Json::value_t::array:
    case Json::value_t::object:
      cell.kind = value.is_array() ? Kind::Array : Kind::Object;
      cell.size = value.size();
      cell.source = &value;
      cell.makeTree = &treeOfJson;
      break;
    default:  // null, and binary values, which no parsed reply holds
      break;
  }
  return cell;
}

namespace hqread {

std::string text(const HQCell& value) {
  switch (value.kind) {
    case Kind::String:
      return std::string(value.string);
    case Kind::Int:
      return std::to_string(value.whole);
    case Kind::Uint:
      return std::to_string(value.unsignedWhole);
    case Kind::Float:
      return NumberText::shortest(value.real);
    case Kind::Bool:
      return value.flag ? "1" : "0";
    case Kind::Null:
      return "";
    default:
      throw HQBadRow("not a text");
  }
}

void text(const HQCell& value, std::string& into) {
  if (value.kind == Kind::String) {
    into.assign(value.string);
  } else {
    into = text(value);
  }
}

float number(const HQCell& value) { return toFloat(asDouble(value)); }

int32_t integer(const HQCell& value) {
  switch (value.kind) {
    case Kind::Uint:
      if (value.unsignedWhole > static_cast<uint64_t>(INT32_MAX)) throw HQBadRow("beyond the integer range");
      return static_cast<int32_t>(value.unsignedWhole);
    case Kind::Int:
      if (value.whole < INT32_MIN || value.whole > INT32_MAX) throw HQBadRow("beyond the integer range");
      return static_cast<int32_t>(value.whole);
    case Kind::String: {
      // Digits only, as integer texts are read: "1e3" is 1.
      int64_t whole = NSMutableDictionaryDataRow::longLongValue(numericText(value));
      if (whole < INT32_MIN || whole > INT32_MAX) throw HQBadRow("beyond the integer range");
      return static_cast<int32_t>(whole);
    }
    case Kind::Null:
      throw HQBadRow("not a number");
    default: {
      double cut = std::trunc(asDouble(value));
      if (!(cut >= INT32_MIN && cut <= INT32_MAX)) throw HQBadRow("beyond the integer range");
      return static_cast<int32_t>(cut);
    }
  }
}

int32_t date(const HQCell& value) {
  const int32_t whole = integer(value);
  // A day the calendar does not have would stand as a day of its own on a
  // chart, after every real one. Years are bounded first: a larger one
  // would wrap in the calendar's year and pass as some other year.
  const int32_t year = whole / 10000;
  if (year < kFirstMarketYear || year > kLastMarketYear) throw HQBadRow("not a day");
  const auto part = [whole](int32_t divisor, int32_t modulo) {
    return static_cast<unsigned>(whole / divisor % modulo);
  };
  const std::chrono::year_month_day day{std::chrono::year(year), std::chrono::month(part(100, 100)),
                                        std::chrono::day(part(1, 100))};
  if (!day.ok()) throw HQBadRow("not a day");
  return whole;
}

float x100(const HQCell& value) { return finite(number(value) * 100.0f); }

float per100(const HQCell& value) { return number(value) / 100.0f; }

}  // namespace hqread

HQRow::HQRow(const Json& row) {
  if (!row.is_array()) throw HQBadRow("row is not a list");
  cellsOfList(row, own_);
  entries_ = own_;
}

HQRow::HQRow(const HQRowValue& row) : entries_(row.entries) {
  if (row.self.kind != Kind::Array) throw HQBadRow("row is not a list");
}

const HQCell& HQRow::at(size_t index) const {
  if (index >= entries_.size()) throw HQBadRow("row too short");
  return entries_[index];
}

HQKeyedRow::HQKeyedRow(const Json& row) {
  if (!row.is_object()) throw HQBadRow("row is not an object");
  own_.reserve(row.size());
  ownKeys_.reserve(row.size());
  for (auto it = row.begin(); it != row.end(); ++it) {
    ownKeys_.push_back(it.key());
    own_.push_back(hqCell(*it));
  }
  entries_ = own_;
  keys_ = ownKeys_;
}

HQKeyedRow::HQKeyedRow(const HQRowValue& row) : entries_(row.entries), keys_(row.keys) {
  if (row.self.kind != Kind::Object) throw HQBadRow("row is not an object");
}

const HQCell* HQKeyedRow::find(std::string_view key) const {
  for (size_t i = keys_.size(); i-- > 0;) {
    if (keys_[i] == key) return &entries_[i];
  }
  return nullptr;
}

std::string HQKeyedRow::text(std::string_view key) const {
  const HQCell* cell = find(key);
  return cell ? hqread::text(*cell) : std::string();
}

float HQKeyedRow::number(std::string_view key) const {
  const HQCell* cell = find(key);
  return cell ? hqread::number(*cell) : 0.0f;
}
