#pragma once

#include <cstdint>
#include <string>

// A contact of the sample chat client, filled by DBController.
struct UserInfo {
  uint64_t userID = 0;
  std::string userName;
  std::string avatarUrl;
};
