#pragma once

#include <string>

// Beans of the chat protocol, held for the feeders of the chat data store.

// A user's identity with location and branch.
struct IMUserInfo {
  std::string userId;
  std::string userName;
  std::string province;
  std::string city;
  std::string branchname;
};

// One user found by a user search; every field a text, presence and type
// included.
struct UserForSearch {
  std::string groupId;
  std::string name;
  std::string type;
  std::string isOnline;
  std::string userId;
  std::string userFace;
  std::string branchName;
  std::string email;
  std::string sex;
  std::string phone;
  std::string mobile;
  std::string qq;
  std::string level;
  std::string loginName;
};

// One room found by a room search.
struct RoomForSearch {
  std::string roomId;
  std::string roomName;
};

// An answer to a friend application.
struct RespForFriendApply {
  std::string userId;
  std::string groupId;
  std::string name;
  std::string type;
  std::string content;
};
