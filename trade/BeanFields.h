#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

// One text field of a record by its name, so that converters, archives and
// tests can reach the fields of a record by the names the servlet uses.
template <class Bean>
struct BeanField {
  const char* name;
  std::string Bean::*member;
};

// The field called `name` of the bean, or null when the bean has none.
template <class Bean>
std::string* beanField(Bean& bean, std::string_view name) {
  for (const auto& field : Bean::fields()) {
    if (name == field.name) return &(bean.*field.member);
  }
  return nullptr;
}

// What a text field keeps of a reply value: a text as it stands, a number
// as its shortest decimal text, a flag as "1" or "0", null as "", a list or
// dictionary as its JSON text.
std::string beanText(const nlohmann::json& value);

// Fills each field of the bean from the row's value under the field's own
// name; a key the row lacks leaves its field as it is, keys the bean does
// not name are ignored. A row that is not a dictionary changes nothing.
template <class Bean>
void fillBean(Bean& bean, const nlohmann::json& row) {
  if (!row.is_object()) return;
  for (const auto& field : Bean::fields()) {
    auto it = row.find(field.name);
    if (it != row.end()) bean.*field.member = beanText(*it);
  }
}
