#include "quotes/data/HQRowReader.h"

#include <cfloat>
#include <cmath>

#include "Classes/AppEgine/Core/Other/NumberText.h"
#include "platform/foundation/LeadingNumber.h"
#include "store/NSMutableDictionaryDataRow.h"

using Json = nlohmann::json;

namespace {

// A text in a numeric place must begin with a number: "--" or "N/A" would
// otherwise read as a price of 0.
const std::string& numericText(const Json& value) {
  const std::string& text = value.get_ref<const std::string&>();
  if (!pf::hasLeadingNumber(text)) throw HQBadRow("not a number");
  return text;
}

double asDouble(const Json& value) {
  switch (value.type()) {
    case Json::value_t::number_integer:
      return static_cast<double>(value.get<int64_t>());
    case Json::value_t::number_unsigned:
      return static_cast<double>(value.get<uint64_t>());
    case Json::value_t::number_float:
      return value.get<double>();
    case Json::value_t::string:
      return NSMutableDictionaryDataRow::doubleValue(numericText(value));
    case Json::value_t::boolean:
      return value.get<bool>() ? 1.0 : 0.0;
    default:
      throw HQBadRow("not a number");
  }
}

float toFloat(double value) {
  if (!(std::fabs(value) <= FLT_MAX)) throw HQBadRow("beyond the float range");
  return static_cast<float>(value);
}

float finite(float value) {
  if (!std::isfinite(value)) throw HQBadRow("beyond the float range");
  return value;
}

}  // namespace

namespace hqread {

std::string text(const Json& value) {
  switch (value.type()) {
    case Json::value_t::string:
      return value.get<std::string>();
    case Json::value_t::number_integer:
      return std::to_string(value.get<int64_t>());
    case Json::value_t::number_unsigned:
      return std::to_string(value.get<uint64_t>());
    case Json::value_t::number_float:
      return NumberText::shortest(value.get<double>());
    case Json::value_t::boolean:
      return value.get<bool>() ? "1" : "0";
    case Json::value_t::null:
      return "";
    default:
      throw HQBadRow("not a text");
  }
}

float number(const Json& value) {
  if (value.is_number_float()) return toFloat(value.get<double>());
  return toFloat(asDouble(value));
}

int32_t integer(const Json& value) {
  if (value.is_number_unsigned()) {
    if (value.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)) throw HQBadRow("beyond the integer range");
    return static_cast<int32_t>(value.get<uint64_t>());
  }
  if (value.is_number_integer()) {
    int64_t whole = value.get<int64_t>();
    if (whole < INT32_MIN || whole > INT32_MAX) throw HQBadRow("beyond the integer range");
    return static_cast<int32_t>(whole);
  }
  if (value.is_string()) {
    // Digits only, as integer texts are read: "1e3" is 1.
    int64_t whole = NSMutableDictionaryDataRow::longLongValue(numericText(value));
    if (whole < INT32_MIN || whole > INT32_MAX) throw HQBadRow("beyond the integer range");
    return static_cast<int32_t>(whole);
  }
  double cut = std::trunc(asDouble(value));
  if (!(cut >= INT32_MIN && cut <= INT32_MAX)) throw HQBadRow("beyond the integer range");
  return static_cast<int32_t>(cut);
}

float x100(const Json& value) { return finite(number(value) * 100.0f); }

float per100(const Json& value) { return number(value) / 100.0f; }

}  // namespace hqread

HQRow::HQRow(const Json& row) : row_(row) {
  if (!row.is_array()) throw HQBadRow("row is not a list");
}

const Json& HQRow::at(size_t index) const {
  if (index >= row_.size()) throw HQBadRow("row too short");
  return row_[index];
}

HQKeyedRow::HQKeyedRow(const Json& row) : row_(row) {
  if (!row.is_object()) throw HQBadRow("row is not an object");
}

std::string HQKeyedRow::text(const char* key) const {
  auto it = row_.find(key);
  return it == row_.end() ? std::string() : hqread::text(*it);
}

float HQKeyedRow::number(const char* key) const {
  auto it = row_.find(key);
  return it == row_.end() ? 0.0f : hqread::number(*it);
}
