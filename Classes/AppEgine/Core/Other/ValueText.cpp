/*
 * Turns a JSON value into display text by its stored type, so a string comes out without the
 * quotes that dump() would add, and signed, unsigned and floating numbers each go through a
 * conversion of their own type.
 */
#include "Classes/AppEgine/Core/Other/ValueText.h"

#include "Classes/AppEgine/Core/Other/NumberText.h"

std::string ValueText::description(const nlohmann::json& value) {
  using Json = nlohmann::json;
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
      return "<null>";
    default:
      return value.dump();
  }
}
