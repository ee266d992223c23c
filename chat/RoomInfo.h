#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// One member of a chat room.
struct RoomUser {
  std::string userId;
  std::string userName;
  std::string roomId;  // the room the member belongs to
  std::string online;  // "1" when online
  std::string face;    // avatar name
  std::string loginName;

  bool isOnline() const { return online == "1"; }
};

using RoomUserList = std::vector<std::shared_ptr<RoomUser>>;

// A chat room the signed-in user is in.
struct RoomInfo {
  std::string roomId;  // the key of the room's conversation and unread count
  std::string roomName;
  std::string adminId;
  std::string adminName;
  std::string createId;
  std::string createName;
  std::shared_ptr<RoomUserList> members;  // absent until given
  nlohmann::json files;                   // as the chat protocol gives them
};

using RoomInfoList = std::vector<std::shared_ptr<RoomInfo>>;
