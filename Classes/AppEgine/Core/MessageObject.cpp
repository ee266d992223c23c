/*
 * Turns a bus message into JSON for notification user info and back, with the same keys on both
 * sides. Reading is lenient: each field goes through one typed helper that gives a fallback when
 * the key is absent or the value has another type, so a malformed post yields defaults instead of
 * an exception.
 */
#include "Classes/AppEgine/Core/MessageObject.h"

nlohmann::json MessageObject::toJson() const {
  return {{"isHtml", isHtml},           {"needBtn", needBtn},     {"needTopBackIcon", needTopBackIcon},
          {"childModule", childModule}, {"curModule", curModule}, {"title", title},
          {"nextModule", nextModule}};
}

namespace {

template <typename T>
T field(const nlohmann::json& json, const char* key, T fallback) {
  auto it = json.find(key);
  if (it == json.end()) return fallback;
  if constexpr (std::is_same_v<T, bool>) {
    if (it->is_boolean()) return it->get<bool>();
    // Flags also accept numbers: 1 reads true and 0 reads false, while the text "true" gives the
    // fallback.
    if (it->is_number()) return it->get<double>() != 0;
  } else if constexpr (std::is_same_v<T, int32_t>) {
    // A number written as 2.0 is a floating-point value in the JSON library and gives the
    // fallback.
    if (it->is_number_integer()) return static_cast<int32_t>(it->get<int64_t>());
  } else {
    if (it->is_string()) return it->get<std::string>();
  }
  return fallback;
}

}  // namespace

MessageObject MessageObject::fromJson(const nlohmann::json& json) {
  MessageObject m;
  if (!json.is_object()) return m;
  m.isHtml = field(json, "isHtml", false);
  m.needBtn = field(json, "needBtn", false);
  m.needTopBackIcon = field(json, "needTopBackIcon", false);
  m.childModule = field(json, "childModule", std::string());
  m.curModule = field(json, "curModule", int32_t{0});
  m.title = field(json, "title", std::string());
  m.nextModule = field(json, "nextModule", int32_t{0});
  return m;
}
