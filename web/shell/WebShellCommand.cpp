/*
 * Turns a queue entry into a command and reads its named arguments leniently. The typed readers
 * all go through value, which looks only in the first argument, so a missing key or an unsuitable
 * type gives an empty text, false or 0 rather than an error.
 */
#include "web/shell/WebShellCommand.h"

#include "Classes/AppEgine/Core/Other/NumberText.h"
#include "platform/foundation/LeadingNumber.h"
#include "store/NSMutableDictionaryDataRow.h"

bool WebShellCommand::fromQueueEntry(const nlohmann::json& entry, WebShellCommand& command) {
  // All checks come before the first write, so a refused entry leaves the command unchanged.
  if (!entry.is_array() || entry.size() < 3) return false;
  for (size_t i = 0; i < 3; ++i) {
    if (!entry[i].is_string()) return false;
  }
  command.callbackId = entry[0].get<std::string>();
  command.className = entry[1].get<std::string>();
  command.methodName = entry[2].get<std::string>();
  // Arguments that are missing or not an array become an empty array, and the command still counts
  // as valid.
  command.arguments = entry.size() > 3 && entry[3].is_array() ? entry[3] : nlohmann::json::array();
  return true;
}

nlohmann::json WebShellCommand::firstArgument() const {
  if (arguments.is_array() && !arguments.empty() && arguments[0].is_object()) return arguments[0];
  return nlohmann::json::object();
}

nlohmann::json WebShellCommand::value(const std::string& key) const {
  nlohmann::json first = firstArgument();
  auto it = first.find(key);
  return it == first.end() ? nlohmann::json() : *it;
}

std::string WebShellCommand::text(const std::string& key) const {
  nlohmann::json v = value(key);
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_float()) return NumberText::shortest(v.get<double>());
  // Floats are handled above, so this prints integers and booleans, such as 42 or true.
  if (v.is_number() || v.is_boolean()) return v.dump();
  return "";
}

bool WebShellCommand::flagValue(const nlohmann::json& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>() != 0;
  if (v.is_string()) return NSMutableDictionaryDataRow::boolValue(v.get_ref<const std::string&>());
  return false;
}

bool WebShellCommand::flag(const std::string& key) const { return flagValue(value(key)); }

double WebShellCommand::number(const std::string& key) const {
  nlohmann::json v = value(key);
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) return pf::leadingDouble(v.get_ref<const std::string&>());
  return 0;
}
