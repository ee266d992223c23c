#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/PersistentRecord.h"

// One member of one of the owner's contact groups.
class GroupUser : public PersistentRecord<GroupUser> {
 public:
  static constexpr const char* kClassName = "GroupUser";
  static const std::vector<Field>& fields();

  // "离线", "在线", "忙碌" or "隐身" by isOnline; "" for another value.
  std::string getOnlineStatus() const;
  // "客户", "客服" or "投资顾问" by userType; "" for another value.
  std::string getTypeInfo() const;
  // The server's presence numbering (0 online, 1 busy, 2 invisible,
  // 3 offline) in the local one of isOnline; 0 (offline) for another value.
  static int32_t convertToLocalState(int32_t serverState);

  std::string ownerId;
  std::string userId;
  std::string userName;
  std::string groupId;
  int32_t userType = 0;  // 0 customer, 1 customer service, 2 investment adviser
  int32_t isOnline = 0;  // 0 offline, 1 online, 2 busy, 3 invisible
  std::string userFace;  // avatar name, shown as "<userFace>.bmp"
  std::string sex;
  std::string phone;
  std::string mobile;
  std::string email;
};
