#include "store/NSMutableDictionaryDataRow.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "Classes/AppEgine/Core/Other/NumberText.h"
#include "Classes/AppEgine/Core/Other/TextTrim.h"
#include "Classes/AppEgine/Core/Other/ValueText.h"

using Json = nlohmann::json;

namespace {

bool isAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The leading number of a text: blanks, a sign, digits and, for the
// floating forms, a fraction and an exponent. Returns it without the blanks
// and without a '+' sign (from_chars takes neither).
std::string leadingNumber(std::string_view text, bool floating) {
  size_t i = 0;
  while (i < text.size() && isAsciiSpace(text[i])) ++i;
  std::string out;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') out += '-';
    ++i;
  }
  size_t digits = 0;
  while (i < text.size() && isDigit(text[i])) out += text[i++], ++digits;
  if (floating) {
    if (i < text.size() && text[i] == '.') {
      out += text[i++];
      while (i < text.size() && isDigit(text[i])) out += text[i++], ++digits;
    }
    if (digits > 0 && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
      size_t j = i + 1;
      std::string exp = "e";
      if (j < text.size() && (text[j] == '+' || text[j] == '-')) exp += text[j++];
      if (j < text.size() && isDigit(text[j])) {
        while (j < text.size() && isDigit(text[j])) exp += text[j++];
        out += exp;
      }
    }
  }
  if (digits == 0) return "";
  return out;
}

template <class T>
T parseInteger(std::string_view text) {
  std::string number = leadingNumber(text, false);
  if (number.empty()) return 0;
  T value = 0;
  auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  (void)ptr;
  if (ec == std::errc::result_out_of_range) {
    return number[0] == '-' ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
  }
  return value;
}

template <class T>
T parseFloating(std::string_view text) {
  std::string number = leadingNumber(text, true);
  if (number.empty()) return 0;
  T value = 0;
  auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  (void)ptr;
  if (ec == std::errc::result_out_of_range) {
    // Overflow reads as infinity, underflow as zero, as strtod does.
    bool negative = number[0] == '-';
    std::string_view digits(number);
    size_t e = digits.find('e');
    bool tiny = e != std::string_view::npos && digits.size() > e + 1 && digits[e + 1] == '-';
    if (tiny) return negative ? -T(0) : T(0);
    return negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
  }
  return value;
}

bool keyIsEmpty(const std::string& key) { return TextTrim::isBlank(key); }

}  // namespace

bool NSMutableDictionaryDataRow::isEmpty(const Json& value) {
  if (value.is_null()) return true;
  if (value.is_string()) return TextTrim::isBlank(value.get_ref<const std::string&>());
  return TextTrim::isBlank(textForm(value));
}

bool NSMutableDictionaryDataRow::isEmpty(std::string_view text) { return TextTrim::isBlank(text); }

std::string NSMutableDictionaryDataRow::textForm(const Json& value) { return ValueText::description(value); }

int32_t NSMutableDictionaryDataRow::intValue(std::string_view text) { return parseInteger<int32_t>(text); }
int64_t NSMutableDictionaryDataRow::longLongValue(std::string_view text) { return parseInteger<int64_t>(text); }
float NSMutableDictionaryDataRow::floatValue(std::string_view text) { return parseFloating<float>(text); }
double NSMutableDictionaryDataRow::doubleValue(std::string_view text) { return parseFloating<double>(text); }

bool NSMutableDictionaryDataRow::boolValue(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isAsciiSpace(text[i])) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  while (i < text.size() && text[i] == '0') ++i;
  if (i >= text.size()) return false;
  char c = text[i];
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// ---- JSON dictionaries ----------------------------------------------------

void NSMutableDictionaryDataRow::setObject(Json& dict, const Json& value, const std::string& key) {
  if (keyIsEmpty(key)) return;
  if (!dict.is_object()) dict = Json::object();
  dict[key] = value;
}

void NSMutableDictionaryDataRow::setString(Json& dict, const Json& value, const std::string& key) {
  setObject(dict, isEmpty(value) ? Json("") : value, key);
}
void NSMutableDictionaryDataRow::setInt(Json& dict, int32_t value, const std::string& key) {
  setObject(dict, value, key);
}
void NSMutableDictionaryDataRow::setLong(Json& dict, int32_t value, const std::string& key) {
  setObject(dict, value, key);
}
void NSMutableDictionaryDataRow::setLongLong(Json& dict, int64_t value, const std::string& key) {
  setObject(dict, value, key);
}
void NSMutableDictionaryDataRow::setFloat(Json& dict, float value, const std::string& key) {
  // Stored as the double nearest to the float's own shortest text, so the
  // text form (and every getter) sees "0.1" and not the widened digits.
  double widened = value;
  if (std::isfinite(value)) widened = doubleValue(NumberText::shortest(value));
  setObject(dict, widened, key);
}
void NSMutableDictionaryDataRow::setDouble(Json& dict, double value, const std::string& key) {
  setObject(dict, value, key);
}
void NSMutableDictionaryDataRow::setInteger(Json& dict, int32_t value, const std::string& key) {
  setObject(dict, value, key);
}
void NSMutableDictionaryDataRow::setNumber(Json& dict, const Json& number, const std::string& key) {
  if (number.is_number() || number.is_boolean()) setObject(dict, number, key);
}
void NSMutableDictionaryDataRow::setBool(Json& dict, bool value, const std::string& key) {
  setObject(dict, value, key);
}

const Json* NSMutableDictionaryDataRow::find(const Json& dict, const std::string& key) {
  if (!dict.is_object() || keyIsEmpty(key)) return nullptr;
  auto it = dict.find(key);
  return it == dict.end() ? nullptr : &*it;
}

std::optional<Json> NSMutableDictionaryDataRow::getObjectWithKey(const Json& dict, const std::string& key) {
  const Json* value = find(dict, key);
  if (!value) return std::nullopt;
  return *value;
}

std::string NSMutableDictionaryDataRow::getStringWithKey(const Json& dict, const std::string& key) {
  const Json* value = find(dict, key);
  return value ? textForm(*value) : "";
}
int32_t NSMutableDictionaryDataRow::getIntWithKey(const Json& dict, const std::string& key) {
  const Json* value = find(dict, key);
  return value ? intValue(textForm(*value)) : 0;
}
int32_t NSMutableDictionaryDataRow::getLongWithKey(const Json& dict, const std::string& key) {
  return getIntWithKey(dict, key);
}
int64_t NSMutableDictionaryDataRow::getLongLongWithKey(const Json& dict, const std::string& key) {
  const Json* value = find(dict, key);
  return value ? longLongValue(textForm(*value)) : 0;
}
float NSMutableDictionaryDataRow::getFloatWithKey(const Json& dict, const std::string& key) {
  const Json* value = find(dict, key);
  return value ? floatValue(textForm(*value)) : 0.0f;
}
double NSMutableDictionaryDataRow::getDoubleWithKey(const Json& dict, const std::string& key) {
  const Json* value = find(dict, key);
  return value ? doubleValue(textForm(*value)) : 0.0;
}
int32_t NSMutableDictionaryDataRow::getIntegerWithKey(const Json& dict, const std::string& key) {
  return getIntWithKey(dict, key);
}
std::optional<double> NSMutableDictionaryDataRow::getNumberWithKey(const Json& dict, const std::string& key) {
  const Json* value = find(dict, key);
  if (!value) return std::nullopt;
  return doubleValue(textForm(*value));
}
bool NSMutableDictionaryDataRow::getBoolWithKey(const Json& dict, const std::string& key) {
  const Json* value = find(dict, key);
  return value ? boolValue(textForm(*value)) : false;
}

// ---- rows of texts --------------------------------------------------------

void NSMutableDictionaryDataRow::setString(TextRow& row, std::string_view value, const std::string& key) {
  if (keyIsEmpty(key)) return;
  row[key] = TextTrim::isBlank(value) ? std::string() : std::string(value);
}
void NSMutableDictionaryDataRow::setInt(TextRow& row, int32_t value, const std::string& key) {
  if (!keyIsEmpty(key)) row[key] = std::to_string(value);
}
void NSMutableDictionaryDataRow::setLongLong(TextRow& row, int64_t value, const std::string& key) {
  if (!keyIsEmpty(key)) row[key] = std::to_string(value);
}
void NSMutableDictionaryDataRow::setFloat(TextRow& row, float value, const std::string& key) {
  if (!keyIsEmpty(key)) row[key] = NumberText::shortest(value);
}
void NSMutableDictionaryDataRow::setDouble(TextRow& row, double value, const std::string& key) {
  if (!keyIsEmpty(key)) row[key] = NumberText::shortest(value);
}
void NSMutableDictionaryDataRow::setBool(TextRow& row, bool value, const std::string& key) {
  if (!keyIsEmpty(key)) row[key] = std::string(1, value ? '1' : '0');
}

namespace {
const std::string* findText(const NSMutableDictionaryDataRow::TextRow& row, const std::string& key) {
  if (keyIsEmpty(key)) return nullptr;
  auto it = row.find(key);
  return it == row.end() ? nullptr : &it->second;
}
}  // namespace

std::string NSMutableDictionaryDataRow::getStringWithKey(const TextRow& row, const std::string& key) {
  const std::string* value = findText(row, key);
  return value ? *value : "";
}
int32_t NSMutableDictionaryDataRow::getIntWithKey(const TextRow& row, const std::string& key) {
  const std::string* value = findText(row, key);
  return value ? intValue(*value) : 0;
}
int64_t NSMutableDictionaryDataRow::getLongLongWithKey(const TextRow& row, const std::string& key) {
  const std::string* value = findText(row, key);
  return value ? longLongValue(*value) : 0;
}
float NSMutableDictionaryDataRow::getFloatWithKey(const TextRow& row, const std::string& key) {
  const std::string* value = findText(row, key);
  return value ? floatValue(*value) : 0.0f;
}
double NSMutableDictionaryDataRow::getDoubleWithKey(const TextRow& row, const std::string& key) {
  const std::string* value = findText(row, key);
  return value ? doubleValue(*value) : 0.0;
}
bool NSMutableDictionaryDataRow::getBoolWithKey(const TextRow& row, const std::string& key) {
  const std::string* value = findText(row, key);
  return value ? boolValue(*value) : false;
}
