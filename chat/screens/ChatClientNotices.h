#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"

// Reading the engine core's notices in the chat client's lists.
class ChatClientNotices {
 public:
  // "userid" as a 64-bit number; nothing when absent or of another kind.
  static std::optional<uint64_t> userId(const pf::Notification& notification) {
    const auto& info = notification.userInfo;
    if (!info.is_object() || !info.contains("userid")) return std::nullopt;
    const auto& id = info["userid"];
    if (id.is_number_unsigned()) return id.get<uint64_t>();
    if (id.is_number_integer()) return static_cast<uint64_t>(id.get<int64_t>());
    return std::nullopt;
  }

  // The text under a key, "" when absent.
  static std::string text(const pf::Notification& notification, const char* key) {
    const auto& info = notification.userInfo;
    if (!info.is_object() || !info.contains(key) || !info[key].is_string()) return {};
    return info[key].get<std::string>();
  }

  // Whether some item's avatar is the notice's "url".
  template <class Item>
  static bool anyAvatarIs(const std::vector<Item>& items, const pf::Notification& notification) {
    const std::string url = text(notification, "url");
    for (const auto& item : items) {
      if (item.avatarUrl == url) return true;
    }
    return false;
  }

  // The first item of the notice's user takes its "username" and "avatar";
  // false when no item is that user's.
  template <class Item>
  static bool renameFirst(std::vector<Item>& items, const pf::Notification& notification) {
    const auto id = userId(notification);
    if (!id) return false;
    for (auto& item : items) {
      if (item.userID != *id) continue;
      item.userName = text(notification, "username");
      item.avatarUrl = text(notification, "avatar");
      return true;
    }
    return false;
  }
};
