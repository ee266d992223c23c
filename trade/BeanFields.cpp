/*
 * Turns a JSON value into field text: null becomes empty, ValueText describes the rest.
 */
#include "trade/BeanFields.h"

#include "Classes/AppEgine/Core/Other/ValueText.h"

std::string beanText(const nlohmann::json& value) {
  if (value.is_null()) return {};
  return ValueText::description(value);
}
