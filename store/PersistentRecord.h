#pragma once

#include <charconv>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "store/ObjectStore.h"

// A record class of the object store described by a table of its fields:
// the table is named after the class and each column after its property by
// the store's naming rule; text fields become TEXT columns and 32-bit
// integer fields INTEGER columns. T gives `static constexpr const char*
// kClassName` and `static const std::vector<Field>& fields()`.
template <class T>
class PersistentRecord : public PersistentObject {
 public:
  struct Field {
    const char* property;
    std::variant<std::string T::*, int32_t T::*> member;
  };

  std::string tableName() const override { return ObjectStore::storedName(T::kClassName); }

  std::vector<Column> columns() const override {
    std::vector<Column> out;
    const T& self = static_cast<const T&>(*this);
    for (const Field& f : T::fields()) {
      Column c;
      c.name = ObjectStore::storedName(f.property);
      if (auto text = std::get_if<std::string T::*>(&f.member)) {
        c.value = self.**text;
      } else {
        c.kind = Kind::integer;
        c.integer = self.*std::get<int32_t T::*>(f.member);
      }
      out.push_back(std::move(c));
    }
    return out;
  }

  void setColumn(const std::string& name, const std::optional<std::string>& value) override {
    T& self = static_cast<T&>(*this);
    for (const Field& f : T::fields()) {
      if (ObjectStore::storedName(f.property) != name) continue;
      if (auto text = std::get_if<std::string T::*>(&f.member)) {
        self.** text = value.value_or("");
      } else {
        // A value that is no integer reads as 0.
        int64_t number = 0;
        if (value) std::from_chars(value->data(), value->data() + value->size(), number);
        self.*std::get<int32_t T::*>(f.member) = static_cast<int32_t>(number);
      }
      return;
    }
  }

  // Insert, or replace the stored row.
  bool save() { return ObjectStore::shared().save(*this); }
  bool deleteObject() { return ObjectStore::shared().remove(*this); }

  // The records whose rows the criteria selects (every value bound to a
  // "?"), in the order of their first save.
  static std::vector<std::shared_ptr<T>> findByCriteria(const std::string& criteria, const VXSqlArgs& args = {}) {
    return ObjectStore::shared().find<T>(criteria, args);
  }
  static std::shared_ptr<T> findFirstByCriteria(const std::string& criteria, const VXSqlArgs& args = {}) {
    return ObjectStore::shared().findFirst<T>(criteria, args);
  }
  static std::shared_ptr<T> findByPK(int64_t pk) { return ObjectStore::shared().findByPk<T>(pk); }
};
