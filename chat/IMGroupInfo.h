#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/PersistentRecord.h"

// One contact group of the signed-in user (the owner).
class IMGroupInfo : public PersistentRecord<IMGroupInfo> {
 public:
  static constexpr const char* kClassName = "IMGroupInfo";
  static const std::vector<Field>& fields() {
    static const std::vector<Field> list = {{"ownerId", &IMGroupInfo::ownerId},
                                            {"groupId", &IMGroupInfo::groupId},
                                            {"groupName", &IMGroupInfo::groupName},
                                            {"isChange", &IMGroupInfo::isChange},
                                            {"groupType", &IMGroupInfo::groupType}};
    return list;
  }

  std::string ownerId;
  std::string groupId;
  std::string groupName;
  int32_t isChange = 0;   // as the server's group list gives it
  int32_t groupType = 0;  // as the server's group list gives it
};
