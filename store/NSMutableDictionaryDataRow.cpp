/*
 * Reads and writes typed values by key in two kinds of row: JSON objects, which keep the type of a
 * value, and text rows, which hold strings only. The JSON setters funnel into setObject(), and
 * most getters take the value's text form and parse that, so a number stored as text reads like a
 * real number. A blank key is ignored on writing and counts as missing on reading. Missing values
 * read as zero, false or empty text, except where an optional is returned.
 */
#include "store/NSMutableDictionaryDataRow.h"

#include <cmath>
#include <limits>

#include "Classes/AppEgine/Core/Other/NumberText.h"
#include "Classes/AppEgine/Core/Other/TextTrim.h"
#include "Classes/AppEgine/Core/Other/ValueText.h"
#include "platform/foundation/LeadingNumber.h"

using Json = nlohmann::json;

namespace {

// The range from tab to carriage return also covers line feed, vertical tab and form feed.
bool isAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A key of blanks only counts as empty too, so it can neither be stored nor found.
bool keyIsEmpty(const std::string& key) { return TextTrim::isBlank(key); }

}  // namespace

// Null and blank text are empty; other values are judged by their text form, so the number 0 is
// not empty as long as it prints as a digit.
bool NSMutableDictionaryDataRow::isEmpty(const Json& value) {
  if (value.is_null()) return true;
  if (value.is_string()) return TextTrim::isBlank(value.get_ref<const std::string&>());
  return TextTrim::isBlank(textForm(value));
}

bool NSMutableDictionaryDataRow::isEmpty(std::string_view text) { return TextTrim::isBlank(text); }

// The JSON getters convert through this one function, so a change here alters what all the numeric
// ones parse.
std::string NSMutableDictionaryDataRow::textForm(const Json& value) { return ValueText::description(value); }

int32_t NSMutableDictionaryDataRow::intValue(std::string_view text) { return pf::leadingInteger<int32_t>(text); }
int64_t NSMutableDictionaryDataRow::longLongValue(std::string_view text) { return pf::leadingInteger(text); }
float NSMutableDictionaryDataRow::floatValue(std::string_view text) { return pf::leadingFloat(text); }
double NSMutableDictionaryDataRow::doubleValue(std::string_view text) { return pf::leadingDouble(text); }

// Decides by the first character after blanks, one sign and leading zeros: " -007" stops at 7 and
// is true, "no" stops at n and is false.
bool NSMutableDictionaryDataRow::boolValue(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isAsciiSpace(text[i])) ++i;
  // At most one sign is skipped, so "+-1" stops at "-" and reads false.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  while (i < text.size() && text[i] == '0') ++i;
  // Nothing is left for an empty text, a lone sign or zeros only, such as "000".
  if (i >= text.size()) return false;
  char c = text[i];
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// ---- JSON dictionaries ----------------------------------------------------

void NSMutableDictionaryDataRow::setObject(Json& dict, const Json& value, const std::string& key) {
  if (keyIsEmpty(key)) return;
  // A null or any other non-object is replaced by an empty object first; indexing a string or
  // number by key would throw.
  if (!dict.is_object()) dict = Json::object();
  dict[key] = value;
}

// An empty value overwrites the old one with "" instead of removing the key. Other values keep
// their JSON type.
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
  // 0.1f widened directly would be 0.10000000149011612; going through its shortest text gives the
  // double 0.1. Infinity and NaN have no such digits and are passed on as they are.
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
  // Anything else, such as text or null, is ignored and leaves an earlier value in place.
  if (number.is_number() || number.is_boolean()) setObject(dict, number, key);
}
void NSMutableDictionaryDataRow::setBool(Json& dict, bool value, const std::string& key) {
  setObject(dict, value, key);
}

// The pointer refers into the dictionary itself, so it must not be kept once that entry is changed
// or removed. A stored null is found and gives a valid pointer.
const Json* NSMutableDictionaryDataRow::find(const Json& dict, const std::string& key) {
  if (!dict.is_object() || keyIsEmpty(key)) return nullptr;
  auto it = dict.find(key);
  return it == dict.end() ? nullptr : &*it;
}

// Returns a copy. An absent key gives nullopt, while a stored null gives an optional that holds a
// null value.
std::optional<Json> NSMutableDictionaryDataRow::getObjectWithKey(const Json& dict, const std::string& key) {
  const Json* value = find(dict, key);
  if (!value) return std::nullopt;
  return *value;
}

std::string NSMutableDictionaryDataRow::getStringWithKey(const Json& dict, const std::string& key) {
  const Json* value = find(dict, key);
  return value ? textForm(*value) : "";
}
// Parses the text form rather than asking for a JSON integer, which would throw for a value stored
// as text.
int32_t NSMutableDictionaryDataRow::getIntWithKey(const Json& dict, const std::string& key) {
  const Json* value = find(dict, key);
  return value ? intValue(textForm(*value)) : 0;
}
int32_t NSMutableDictionaryDataRow::getLongWithKey(const Json& dict, const std::string& key) {
  // Long and Integer are 32 bits wide here, so they share the int path; wider values need
  // getLongLongWithKey().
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
// Tells a missing key from a stored zero, which getDoubleWithKey() cannot do.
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
  // Blank text is stored as an empty string, but the blanks around other text are kept.
  row[key] = TextTrim::isBlank(value) ? std::string() : std::string(value);
}
void NSMutableDictionaryDataRow::setInt(TextRow& row, int32_t value, const std::string& key) {
  if (!keyIsEmpty(key)) row[key] = std::to_string(value);
}
void NSMutableDictionaryDataRow::setLongLong(TextRow& row, int64_t value, const std::string& key) {
  if (!keyIsEmpty(key)) row[key] = std::to_string(value);
}
void NSMutableDictionaryDataRow::setFloat(TextRow& row, float value, const std::string& key) {
  // The shortest text is stored directly, so 0.1f becomes "0.1" without the detour through a
  // double.
  if (!keyIsEmpty(key)) row[key] = NumberText::shortest(value);
}
void NSMutableDictionaryDataRow::setDouble(TextRow& row, double value, const std::string& key) {
  if (!keyIsEmpty(key)) row[key] = NumberText::shortest(value);
}
void NSMutableDictionaryDataRow::setBool(TextRow& row, bool value, const std::string& key) {
  // One character, which boolValue() reads back: '1' as true, while '0' is skipped as a leading
  // zero and ends as false.
  if (!keyIsEmpty(key)) row[key] = std::string(1, value ? '1' : '0');
}

namespace {
// The counterpart of find() for text rows; the pointer stays valid only while the entry remains in
// the row.
const std::string* findText(const NSMutableDictionaryDataRow::TextRow& row, const std::string& key) {
  if (keyIsEmpty(key)) return nullptr;
  auto it = row.find(key);
  return it == row.end() ? nullptr : &it->second;
}
}  // namespace

// Returns the stored text unchanged, since these rows need no conversion first.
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
// Accepts more than the "1" written by setBool(): a row holding "true" or "Y" reads true as well.
bool NSMutableDictionaryDataRow::getBoolWithKey(const TextRow& row, const std::string& key) {
  const std::string* value = findText(row, key);
  return value ? boolValue(*value) : false;
}
