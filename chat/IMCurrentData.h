#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "chat/ApplyForFriend.h"
#include "chat/ApplyForRoom.h"
#include "chat/ChartBean.h"
#include "chat/GroupUser.h"
#include "chat/IMChartingUser.h"
#include "chat/IMGroupInfo.h"
#include "chat/RoomInfo.h"

using IMGroupInfoList = std::vector<std::shared_ptr<IMGroupInfo>>;
using GroupUserList = std::vector<std::shared_ptr<GroupUser>>;
// The open conversations, each under its user or room id, in the order
// they were opened.
using IMConversations = std::vector<std::pair<std::string, std::shared_ptr<ChartBeanList>>>;
// Unread messages per user or room id; an absent id counts 0.
using IMUnreadCounts = std::map<std::string, int32_t>;
// A system notice: a friend or a room application.
using IMSysInfo = std::variant<std::shared_ptr<ApplyForFriend>, std::shared_ptr<ApplyForRoom>>;

// The current chat state of the signed-in user: identity and presence,
// contact groups and members, rooms, open conversations, unread counts and
// system notices. Every field is the store's callers' to read and set.
struct IMCurrentData {
  static constexpr int32_t kOffline = 0;
  static constexpr int32_t kOnline = 1;

  // Read and written atomically.
  std::atomic<int32_t> userState{kOffline};
  // Absent (not empty) until loaded, and again after shutdown. A list
  // given to the store is kept as it is, shared with the caller.
  std::shared_ptr<IMGroupInfoList> groupInfoList;
  std::shared_ptr<GroupUserList> groupUserList;
  std::vector<IMChartingUser> chartingList;
  std::vector<IMChartingUser> roomChartingList;
  IMConversations currentChartView;
  IMUnreadCounts unreadMsgOnGroupUser;
  IMUnreadCounts unreadMsgInRoom;
  std::shared_ptr<RoomInfoList> roomList = std::make_shared<RoomInfoList>();
  IMConversations currentRoomChartView;
  // The signed-in user; userId is the owner id of every record the store
  // writes or seeks.
  std::string userId;
  std::string userName;
  std::string userFace;
  std::string userType;
  std::string unityID;
  std::string loginName;
  std::string sex;
  std::string phone;
  std::string mobile;
  std::string email;
  std::string token;
  std::string UUID;
  // Unhandled notices first, then handled ones.
  std::vector<IMSysInfo> sysInfoList;
  int32_t sysInfoUnHandNum = 0;
  nlohmann::json noBranchFriendDic = nlohmann::json::object();
  int32_t unreadDOC = 0;
  int32_t unreadSMS = 0;
  int32_t unreadACT = 0;

  int32_t emailTotalUnread() const {
    return static_cast<int32_t>(static_cast<int64_t>(unreadDOC) + unreadSMS + unreadACT);
  }
};
