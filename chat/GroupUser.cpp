#include "chat/GroupUser.h"

const std::vector<GroupUser::Field>& GroupUser::fields() {
  static const std::vector<Field> list = {
      {"ownerId", &GroupUser::ownerId},   {"userId", &GroupUser::userId},     {"userName", &GroupUser::userName},
      {"groupId", &GroupUser::groupId},   {"userType", &GroupUser::userType}, {"isOnline", &GroupUser::isOnline},
      {"userFace", &GroupUser::userFace}, {"sex", &GroupUser::sex},           {"phone", &GroupUser::phone},
      {"mobile", &GroupUser::mobile},     {"email", &GroupUser::email}};
  return list;
}

std::string GroupUser::getOnlineStatus() const {
  switch (isOnline) {
    case 0:
      return "离线";
    case 1:
      return "在线";
    case 2:
      return "忙碌";
    case 3:
      return "隐身";
  }
  return "";
}

std::string GroupUser::getTypeInfo() const {
  switch (userType) {
    case 0:
      return "客户";
    case 1:
      return "客服";
    case 2:
      return "投资顾问";
  }
  return "";
}

int32_t GroupUser::convertToLocalState(int32_t serverState) {
  switch (serverState) {
    case 0:
      return 1;
    case 1:
      return 2;
    case 2:
      return 3;
  }
  return 0;
}
