#pragma once

#include <cstdint>
#include <string>

// A contact of the sample chat client.
struct UserInfo {
  uint64_t userID = 0;
  std::string userName;
  std::string avatarUrl;
};
