#pragma once

#include <cstdint>
#include <string>

// One line of the person or room conversation list, built by the chat data
// store.
struct IMChartingUser {
  std::string userId;    // the other person's id, or the room id
  std::string userName;  // the person's name, or the room name
  int32_t isOnline = 0;  // numbered as GroupUser::isOnline; 0 for a room
  int32_t unreadNum = 0;
  int32_t userType = 0;  // numbered as GroupUser::userType; 0 for a room
  std::string lastMsg;   // empty when the conversation has no message
  std::string lastMsgDate;
  bool isRoom = false;
};
