#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

// What travels on the message bus. The bus reads only the two module
// numbers; the other fields are for the receiving node.
struct MessageObject {
  bool isHtml = false;
  bool needBtn = false;
  bool needTopBackIcon = false;
  std::string childModule;
  int32_t curModule = 0;  // module the message comes from; -1 for none
  std::string title;
  int32_t nextModule = 0;  // module it goes to, 0 to 4; -1 for none

  // The notification user-info form, and back (absent fields read as 0/"").
  nlohmann::json toJson() const;
  static MessageObject fromJson(const nlohmann::json& json);

  bool operator==(const MessageObject&) const = default;
};
