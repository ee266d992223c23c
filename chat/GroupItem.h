#pragma once

#include <memory>
#include <string>
#include <vector>

#include "chat/GroupUser.h"
#include "chat/IMGroupInfo.h"

// A contact group with its members, as the chat protocol hands it over.
// A new one has a new group record that is not stored and an empty (not
// absent) member list.
struct GroupItem {
  std::shared_ptr<IMGroupInfo> groupInfo = std::make_shared<IMGroupInfo>();
  std::shared_ptr<std::vector<std::shared_ptr<GroupUser>>> memberList =
      std::make_shared<std::vector<std::shared_ptr<GroupUser>>>();
  std::string numDesc;  // describes the number of members
};
