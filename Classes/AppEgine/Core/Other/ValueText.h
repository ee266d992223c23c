#pragma once

#include <nlohmann/json.hpp>
#include <string>

// The text form ("%@") of a dynamic value, as the platform described its
// objects: a text is itself, a number its plain shortest text, a flag "1" or
// "0", the null placeholder "<null>", lists and dictionaries their JSON text.
struct ValueText {
  static std::string description(const nlohmann::json& value);
};
