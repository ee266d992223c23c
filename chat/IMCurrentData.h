#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

// The current chat state of the signed-in user: presence, contact groups,
// conversations and unread counts. So far only what the push channel
// touches; the lists hold the chat records as dynamic values.
struct IMCurrentData {
  static constexpr int32_t kOffline = 0;
  static constexpr int32_t kOnline = 1;

  int32_t userState = kOffline;
  // Absent (not empty) until loaded, and again after the push channel
  // shuts down.
  std::optional<nlohmann::json> groupInfoList;
  std::optional<nlohmann::json> groupUserList;
  nlohmann::json chartingList = nlohmann::json::array();
  nlohmann::json roomChartingList = nlohmann::json::array();
  nlohmann::json currentChartView = nlohmann::json::object();      // user id → messages
  nlohmann::json unreadMsgOnGroupUser = nlohmann::json::object();  // user id → count
  nlohmann::json unreadMsgInRoom = nlohmann::json::object();       // room id → count
  nlohmann::json roomList = nlohmann::json::array();
  nlohmann::json currentRoomChartView = nlohmann::json::object();  // room id → messages
  nlohmann::json sysInfoList = nlohmann::json::array();
  nlohmann::json noBranchFriendDic = nlohmann::json::object();
};
