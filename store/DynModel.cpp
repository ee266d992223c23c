/*
 * Implements a record over one JSON object. The typed setters and getters hand that object to
 * NSMutableDictionaryDataRow, which owns the rules for keys and conversions, so this class adds
 * none of its own. Whole dictionaries come in through setDictionary(), which copy() also uses,
 * while archiving stores and restores the object directly.
 */
#include "store/DynModel.h"

#include "store/NSMutableDictionaryDataRow.h"

using Row = NSMutableDictionaryDataRow;
using Json = nlohmann::json;

namespace {
// Both archive methods use this key; changing it would make archives already written decode to an
// empty model.
const char* const kCoderKey = "DynModel_innerMap";
}

// Never returns null: a coder that is no object, lacks the key or holds something else under it
// gives an empty model.
std::shared_ptr<DynModel> DynModel::initWithCoder(const Json& coder) {
  auto model = std::make_shared<DynModel>();
  if (coder.is_object()) {
    auto it = coder.find(kCoderKey);
    // Only an object is accepted, which keeps innerMap_ an object for the methods that walk its
    // keys.
    if (it != coder.end() && it->is_object()) model->innerMap_ = *it;
  }
  return model;
}

void DynModel::encodeWithCoder(Json& coder) const {
  // A coder that is already an object keeps its other entries, so several parts can share one
  // archive.
  if (!coder.is_object()) coder = Json::object();
  coder[kCoderKey] = innerMap_;
}

void DynModel::setString(const Json& value, const std::string& key) { Row::setString(innerMap_, value, key); }
void DynModel::setInt(int32_t value, const std::string& key) { Row::setInt(innerMap_, value, key); }
void DynModel::setLong(int32_t value, const std::string& key) { Row::setLong(innerMap_, value, key); }
void DynModel::setLongLong(int64_t value, const std::string& key) { Row::setLongLong(innerMap_, value, key); }
void DynModel::setFloat(float value, const std::string& key) { Row::setFloat(innerMap_, value, key); }
void DynModel::setDouble(double value, const std::string& key) { Row::setDouble(innerMap_, value, key); }
void DynModel::setInteger(int32_t value, const std::string& key) { Row::setInteger(innerMap_, value, key); }
void DynModel::setNumber(const Json& number, const std::string& key) { Row::setNumber(innerMap_, number, key); }
void DynModel::setBool(bool value, const std::string& key) { Row::setBool(innerMap_, value, key); }
void DynModel::setObject(const Json& value, const std::string& key) { Row::setObject(innerMap_, value, key); }

std::string DynModel::getStringWithKey(const std::string& key) const { return Row::getStringWithKey(innerMap_, key); }
int32_t DynModel::getIntWithKey(const std::string& key) const { return Row::getIntWithKey(innerMap_, key); }
int32_t DynModel::getLongWithKey(const std::string& key) const { return Row::getLongWithKey(innerMap_, key); }
int64_t DynModel::getLongLongWithKey(const std::string& key) const { return Row::getLongLongWithKey(innerMap_, key); }
float DynModel::getFloatWithKey(const std::string& key) const { return Row::getFloatWithKey(innerMap_, key); }
double DynModel::getDoubleWithKey(const std::string& key) const { return Row::getDoubleWithKey(innerMap_, key); }
int32_t DynModel::getIntegerWithKey(const std::string& key) const { return Row::getIntegerWithKey(innerMap_, key); }
std::optional<double> DynModel::getNumberWithKey(const std::string& key) const {
  return Row::getNumberWithKey(innerMap_, key);
}
bool DynModel::getBoolWithKey(const std::string& key) const { return Row::getBoolWithKey(innerMap_, key); }
std::optional<Json> DynModel::getObjectWithKey(const std::string& key) const {
  return Row::getObjectWithKey(innerMap_, key);
}

// The JSON object iterates in key order, not insertion order. allValues() walks the same object,
// so equal positions in both lists belong together as long as the model is unchanged.
std::vector<std::string> DynModel::allKeys() const {
  std::vector<std::string> keys;
  for (auto it = innerMap_.begin(); it != innerMap_.end(); ++it) keys.push_back(it.key());
  return keys;
}

std::vector<Json> DynModel::allValues() const {
  std::vector<Json> values;
  for (const auto& value : innerMap_) values.push_back(value);
  return values;
}

// Replaces the whole content rather than merging: keys missing from the new dictionary disappear.
void DynModel::setDictionary(const Json& dictionary) {
  if (!dictionary.is_object() || dictionary.empty()) return;
  // Built aside first: a model handed its own dictionary keeps its pairs.
  Json next = Json::object();
  for (auto it = dictionary.begin(); it != dictionary.end(); ++it) {
    if (!it->is_null()) next[it.key()] = *it;
  }
  innerMap_ = std::move(next);
}

// makeEmpty() is virtual and decides the class of the copy. An empty model makes setDictionary()
// return early, which still leaves an empty copy.
std::shared_ptr<DynModel> DynModel::copy() const {
  auto model = makeEmpty();
  // Stored nulls stay behind, as setDictionary() drops them.
  model->setDictionary(innerMap_);
  return model;
}
