#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

// A record whose fields live in one inner dictionary, reached by key through
// the typed operations of NSMutableDictionaryDataRow. Beans derive from it
// and implement their properties as typed accesses; a SQL row becomes a
// bean through setDictionary().
class DynModel {
 public:
  using Json = nlohmann::json;

  DynModel() = default;
  // Decodes a model archived by encodeWithCoder (a keyed archive).
  static std::shared_ptr<DynModel> initWithCoder(const Json& coder);
  virtual ~DynModel() = default;

  void setString(const Json& value, const std::string& key);
  void setInt(int32_t value, const std::string& key);
  void setLong(int32_t value, const std::string& key);
  void setLongLong(int64_t value, const std::string& key);
  void setFloat(float value, const std::string& key);
  void setDouble(double value, const std::string& key);
  void setInteger(int32_t value, const std::string& key);
  void setNumber(const Json& number, const std::string& key);
  void setBool(bool value, const std::string& key);
  void setObject(const Json& value, const std::string& key);

  std::string getStringWithKey(const std::string& key) const;
  int32_t getIntWithKey(const std::string& key) const;
  int32_t getLongWithKey(const std::string& key) const;
  int64_t getLongLongWithKey(const std::string& key) const;
  float getFloatWithKey(const std::string& key) const;
  double getDoubleWithKey(const std::string& key) const;
  int32_t getIntegerWithKey(const std::string& key) const;
  std::optional<double> getNumberWithKey(const std::string& key) const;
  bool getBoolWithKey(const std::string& key) const;
  std::optional<Json> getObjectWithKey(const std::string& key) const;

  int32_t count() const { return static_cast<int32_t>(innerMap_.size()); }
  std::vector<std::string> allKeys() const;
  std::vector<Json> allValues() const;

  // An empty or absent (non-object) dictionary leaves the model as it is;
  // otherwise the model takes its pairs, placeholders (null) left out.
  void setDictionary(const Json& dictionary);
  // The inner dictionary itself, not a copy.
  Json& dictionary() { return innerMap_; }
  const Json& dictionary() const { return innerMap_; }
  void clearAll() { innerMap_ = Json::object(); }

  // Keyed archive: the inner dictionary under "DynModel_innerMap".
  void encodeWithCoder(Json& coder) const;

  // A model of the receiver's own class holding the same pairs; only the
  // inner dictionary travels, fields a subclass adds beside it do not.
  std::shared_ptr<DynModel> copy() const;
  std::shared_ptr<DynModel> mutableCopy() const { return copy(); }

 protected:
  // Makes an empty object of the receiver's own class; subclasses override
  // it so that copies keep their class.
  virtual std::shared_ptr<DynModel> makeEmpty() const { return std::make_shared<DynModel>(); }

 private:
  Json innerMap_ = Json::object();
};
