#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "Classes/AppEgine/Core/Other/ValueText.h"

// The text under `key` in a reply dictionary as the information pages read
// it: nothing for a missing key or a JSON null, a text as sent, any other
// value its plain text (a list or dictionary its JSON text, with bytes that
// are not UTF-8 replaced rather than thrown on).
inline std::optional<std::string> infoText(const nlohmann::json& dict, const char* key) {
  auto it = dict.find(key);
  if (it == dict.end() || it->is_null()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  if (it->is_structured()) return it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return ValueText::description(*it);
}
