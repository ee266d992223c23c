#pragma once

#include <cstdint>
#include <string>

// A conversation entry of the sample chat client, filled by DBController.
struct ChatsItem {
  uint64_t userID = 0;
  std::string userName;
  std::string latestMsg;
  std::string avatarUrl;
};
