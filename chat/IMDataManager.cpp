#include "chat/IMDataManager.h"

#include <algorithm>

#include "chat/IMChartInfo.h"
#include "platform/foundation/Log.h"

namespace {

// Every value bound, so an apostrophe or a crafted id cannot change the
// query, and ids compare as texts ("010" is not "10").
constexpr const char* kOwnerCriteria = "WHERE owner_id = ?";
constexpr const char* kOwnerGroupCriteria = "WHERE owner_id = ? AND group_id = ?";
constexpr const char* kOwnerUserCriteria = "WHERE owner_id = ? AND user_id = ?";
constexpr const char* kPersonHistoryCriteria =
    "WHERE (source_id = ? OR target_id = ?) AND owner_id = ? AND msg_type = '1'";
constexpr const char* kRoomHistoryCriteria = "WHERE room_id = ? AND owner_id = ? AND msg_type = '3'";

std::string textOf(const nlohmann::json& data, const char* key) {
  if (!data.is_object()) return "";
  auto it = data.find(key);
  return it != data.end() && it->is_string() ? it->get<std::string>() : "";
}

int32_t countOf(const IMUnreadCounts& counts, const std::string& id) {
  auto it = counts.find(id);
  return it == counts.end() ? 0 : it->second;
}

int32_t totalOf(const IMUnreadCounts& counts) {
  int64_t total = 0;
  for (auto& [id, count] : counts) total += count;
  return static_cast<int32_t>(total);
}

template <class T>
std::shared_ptr<T> firstWith(const std::shared_ptr<std::vector<std::shared_ptr<T>>>& list, std::string T::*field,
                             const std::string& value) {
  if (!list) return nullptr;
  for (auto& entry : *list) {
    if (entry && (*entry).*field == value) return entry;
  }
  return nullptr;
}

// Replaces the first entry with the record's id in place.
template <class T>
void replaceFirst(const std::shared_ptr<std::vector<std::shared_ptr<T>>>& list, std::string T::*field,
                  const std::shared_ptr<T>& record) {
  if (!list) return;
  for (auto& entry : *list) {
    if (entry && (*entry).*field == (*record).*field) {
      entry = record;
      return;
    }
  }
}

}  // namespace

// Current state and presence

std::shared_ptr<IMCurrentData> IMDataManager::getIMCurrentData() {
  if (!imCurrentData_) {
    imCurrentData_ = std::make_shared<IMCurrentData>();
    addGroupDic_ = nlohmann::json::object();
  }
  return imCurrentData_;
}

void IMDataManager::clearIMCurrentData() {
  auto data = getIMCurrentData();
  data->groupInfoList = std::make_shared<IMGroupInfoList>(IMGroupInfo::findByCriteria(kOwnerCriteria, {data->userId}));
  data->groupUserList = std::make_shared<GroupUserList>(GroupUser::findByCriteria(kOwnerCriteria, {data->userId}));
  for (auto& member : *data->groupUserList) member->isOnline = 0;
}

void IMDataManager::dealocIMCurrentData() {
  if (!imCurrentData_) return;
  IMCurrentData& data = *imCurrentData_;
  if (data.groupUserList) data.groupUserList->clear();
  if (data.groupInfoList) data.groupInfoList->clear();
  data.groupUserList.reset();
  data.groupInfoList.reset();
  data.unreadMsgOnGroupUser.clear();
  data.currentChartView.clear();
  data.chartingList.clear();
  data.roomChartingList.clear();
  data.currentRoomChartView.clear();
  if (data.roomList) data.roomList->clear();
}

void IMDataManager::saveCurUser(const std::vector<std::string>& row) {
  if (!imCurrentData_) return;
  if (row.size() < 8) {
    pf::log("IMDataManager: a user row of " + std::to_string(row.size()) + " items, eight expected");
    return;
  }
  imCurrentData_->userName = row[2];
  imCurrentData_->sex = row[3];
  imCurrentData_->userFace = row[7];
}

void IMDataManager::setIMUserOnLine() { getIMCurrentData()->userState = IMCurrentData::kOnline; }
void IMDataManager::setIMUserOutLine() { getIMCurrentData()->userState = IMCurrentData::kOffline; }
void IMDataManager::setIMUserState(int32_t state) { getIMCurrentData()->userState = state; }

void IMDataManager::startIMHeartBeating() {
  if (!imLiveKeeper_ && seams_.makeLiveKeeper) imLiveKeeper_ = seams_.makeLiveKeeper();
  if (imLiveKeeper_) imLiveKeeper_->startLiveKeeper();
}

void IMDataManager::shutdownIMheart() {
  if (imLiveKeeper_) imLiveKeeper_->shutDown();
}

// Groups and members

std::shared_ptr<IMGroupInfoList> IMDataManager::getGroupInfoList() { return getIMCurrentData()->groupInfoList; }
std::shared_ptr<GroupUserList> IMDataManager::getGroupUserList() { return getIMCurrentData()->groupUserList; }

GroupUserList IMDataManager::getGroupUserListByGroupId(const std::string& groupId) {
  GroupUserList out;
  if (auto& list = getIMCurrentData()->groupUserList) {
    for (auto& member : *list) {
      if (member && member->groupId == groupId) out.push_back(member);
    }
  }
  return out;
}

std::shared_ptr<GroupUser> IMDataManager::getGroupUserByUserId(const std::string& userId) {
  return firstWith(getIMCurrentData()->groupUserList, &GroupUser::userId, userId);
}

void IMDataManager::saveGroupInfoList(std::shared_ptr<IMGroupInfoList> list) {
  auto data = getIMCurrentData();
  if (list) {
    for (auto& given : *list) {
      if (!given) continue;
      auto stored = IMGroupInfo::findFirstByCriteria(kOwnerGroupCriteria, {data->userId, given->groupId});
      if (!stored) {
        stored = std::make_shared<IMGroupInfo>();
        stored->ownerId = data->userId;
        stored->groupId = given->groupId;
      }
      stored->groupName = given->groupName;
      stored->groupType = given->groupType;
      stored->isChange = given->isChange;
      stored->save();
    }
  }
  data->groupInfoList = std::move(list);
}

void IMDataManager::saveGroupUserList(std::shared_ptr<GroupUserList> list) {
  auto data = getIMCurrentData();
  if (list) {
    for (auto& given : *list) {
      if (!given) continue;
      auto stored = GroupUser::findFirstByCriteria(kOwnerUserCriteria, {data->userId, given->userId});
      if (!stored) {
        stored = std::make_shared<GroupUser>();
        stored->ownerId = data->userId;
        stored->userId = given->userId;
      }
      // The stored avatar name stays: the server's list does not carry it.
      const GroupUser& from = *given;
      stored->userName = from.userName;
      stored->groupId = from.groupId;
      stored->userType = from.userType;
      stored->isOnline = from.isOnline;
      stored->sex = from.sex;
      stored->phone = from.phone;
      stored->mobile = from.mobile;
      stored->email = from.email;
      stored->save();
    }
  }
  data->groupUserList = std::move(list);
}

void IMDataManager::addGroupInfo(const std::shared_ptr<IMGroupInfo>& group) {
  auto data = getIMCurrentData();
  if (!group) return;
  group->save();
  if (data->groupInfoList) data->groupInfoList->push_back(group);
}

void IMDataManager::addGroupUser(const std::shared_ptr<GroupUser>& member) {
  auto data = getIMCurrentData();
  if (!member) return;
  member->save();
  if (data->groupUserList) data->groupUserList->push_back(member);
}

void IMDataManager::updateGroupInfo(const std::shared_ptr<IMGroupInfo>& group) {
  auto data = getIMCurrentData();
  if (!group) return;
  group->save();
  replaceFirst(data->groupInfoList, &IMGroupInfo::groupId, group);
}

void IMDataManager::updateGroupUser(const std::shared_ptr<GroupUser>& member) {
  auto data = getIMCurrentData();
  if (!member) return;
  member->save();
  replaceFirst(data->groupUserList, &GroupUser::userId, member);
}

void IMDataManager::delGroupInfo(const std::shared_ptr<IMGroupInfo>& group) {
  if (group) delGroupInfoByGroupId(group->groupId);
}

void IMDataManager::delGroupInfoByGroupId(const std::string& id) {
  // A copy: the id may live in an entry this removes.
  const std::string groupId = id;
  auto data = getIMCurrentData();
  auto& list = data->groupInfoList;
  if (!list || list->empty()) return;
  std::erase_if(*list, [&](auto& group) { return group && group->groupId == groupId; });
  if (auto stored = IMGroupInfo::findFirstByCriteria(kOwnerGroupCriteria, {data->userId, groupId})) {
    stored->deleteObject();
  }
}

void IMDataManager::delGroupUser(const std::shared_ptr<GroupUser>& member) {
  auto data = getIMCurrentData();
  auto& list = data->groupUserList;
  if (!member || !list || list->empty()) return;
  const std::string userId = member->userId;
  std::erase_if(*list, [&](auto& entry) { return entry && entry->userId == userId; });
  if (auto stored = GroupUser::findFirstByCriteria(kOwnerUserCriteria, {data->userId, userId})) {
    stored->deleteObject();
  }
}

void IMDataManager::setUserStautsByUserId(const std::string& userId, int32_t status) {
  if (auto member = getGroupUserByUserId(userId)) member->isOnline = status;
}

int32_t IMDataManager::getUserStatusByUserId(const std::string& userId) {
  if (!imCurrentData_) return 0;
  auto member = firstWith(imCurrentData_->groupUserList, &GroupUser::userId, userId);
  return member ? member->isOnline : 0;
}

// Rooms

std::shared_ptr<RoomInfoList> IMDataManager::getRoomList() { return getIMCurrentData()->roomList; }

std::shared_ptr<RoomInfo> IMDataManager::getRoomInfoByRoomId(const std::string& roomId) {
  return firstWith(getIMCurrentData()->roomList, &RoomInfo::roomId, roomId);
}

std::shared_ptr<RoomUser> IMDataManager::getRoomUserByRoomId(const std::string& roomId, const std::string& userId) {
  auto& rooms = getIMCurrentData()->roomList;
  if (!rooms) return nullptr;
  for (auto& room : *rooms) {
    if (!room || !room->members) continue;
    for (auto& member : *room->members) {
      if (member && member->roomId == roomId && member->userId == userId) return member;
    }
  }
  return nullptr;
}

void IMDataManager::saveRoomList(std::shared_ptr<RoomInfoList> list) { getIMCurrentData()->roomList = std::move(list); }

void IMDataManager::delRoomByRoomId(const std::string& roomId) {
  auto& rooms = getIMCurrentData()->roomList;
  if (!rooms) return;
  auto it = std::find_if(rooms->begin(), rooms->end(), [&](auto& room) { return room && room->roomId == roomId; });
  if (it != rooms->end()) rooms->erase(it);
}

// Open conversations

std::shared_ptr<ChartBeanList> IMDataManager::conversation(IMConversations& conversations, const std::string& id) {
  for (auto& [key, messages] : conversations) {
    if (key == id) return messages;
  }
  conversations.emplace_back(id, std::make_shared<ChartBeanList>());
  return conversations.back().second;
}

void IMDataManager::storeMessage(const ChartBean& bean, const char* msgType, const std::string& roomId) {
  IMChartInfo record;
  record.ownerId = getIMCurrentData()->userId;
  record.sourceId = textOf(bean.extData, "sourceId");
  record.targetId = textOf(bean.extData, "targetId");
  record.content = bean.spk_content;
  record.ctype = "1";
  record.sendTime = bean.hapTime;
  record.msgType = msgType;
  record.roomId = roomId;
  record.save();
}

std::shared_ptr<ChartBeanList> IMDataManager::getIMChartByUserId(const std::string& userId) {
  return conversation(getIMCurrentData()->currentChartView, userId);
}

void IMDataManager::addIMChartByUserId(const std::string& userId, const std::shared_ptr<ChartBean>& bean) {
  if (!bean) return;
  getIMChartByUserId(userId)->push_back(bean);
  storeMessage(*bean, IMChartInfo::kPersonMessage, "");
}

void IMDataManager::delIMChartByUserId(const std::string& userId) {
  std::erase_if(getIMCurrentData()->currentChartView, [&](auto& entry) { return entry.first == userId; });
}

void IMDataManager::clearAllIMChart() { getIMCurrentData()->currentChartView.clear(); }

const std::vector<IMChartingUser>& IMDataManager::getIMChartingList() {
  auto data = getIMCurrentData();
  data->chartingList.clear();
  for (auto& [userId, messages] : data->currentChartView) {
    IMChartingUser line;
    if (auto member = getGroupUserByUserId(userId)) {
      line.userId = member->userId;
      line.userName = member->userName;
      line.userType = member->userType;
      line.isOnline = member->isOnline;
    }
    line.unreadNum = getUnreaNumByUserId(userId);
    if (!messages->empty()) {
      line.lastMsg = messages->back()->spk_content;
      line.lastMsgDate = messages->back()->hapTime;
    }
    data->chartingList.push_back(std::move(line));
  }
  return data->chartingList;
}

std::shared_ptr<ChartBeanList> IMDataManager::getIMRoomChartByRoomId(const std::string& roomId) {
  return conversation(getIMCurrentData()->currentRoomChartView, roomId);
}

void IMDataManager::addIMRoomChartByRoomId(const std::string& roomId, const std::shared_ptr<ChartBean>& bean) {
  if (!bean) return;
  getIMRoomChartByRoomId(roomId)->push_back(bean);
  storeMessage(*bean, IMChartInfo::kRoomMessage, roomId);
}

void IMDataManager::delIMRoomChartByRoomId(const std::string& roomId) {
  std::erase_if(getIMCurrentData()->currentRoomChartView, [&](auto& entry) { return entry.first == roomId; });
}

void IMDataManager::clearAllIMRoomChart() { getIMCurrentData()->currentRoomChartView.clear(); }

const std::vector<IMChartingUser>& IMDataManager::getIMRoomChartingList() {
  auto data = getIMCurrentData();
  data->roomChartingList.clear();
  for (auto& [roomId, messages] : data->currentRoomChartView) {
    IMChartingUser line;
    if (auto room = getRoomInfoByRoomId(roomId)) {
      line.userId = room->roomId;
      line.userName = room->roomName;
    }
    line.isRoom = true;
    line.unreadNum = getUnreaNumByRoomId(roomId);
    if (!messages->empty()) {
      line.lastMsg = messages->back()->spk_content;
      line.lastMsgDate = messages->back()->hapTime;
    }
    data->roomChartingList.push_back(std::move(line));
  }
  return data->roomChartingList;
}

// Stored history

ChartBeanList IMDataManager::history(const std::string& criteria, const VXSqlArgs& args) {
  ChartBeanList out;
  const std::string owner = imCurrentData_->userId;
  std::shared_ptr<IMDataManager> speakers = seams_.controllerStore ? seams_.controllerStore() : nullptr;
  for (auto& record : IMChartInfo::findByCriteria(criteria, args)) {
    auto bean = std::make_shared<ChartBean>();
    auto speaker = speakers ? speakers->getGroupUserByUserId(record->sourceId) : getGroupUserByUserId(record->sourceId);
    if (speaker) bean->speakerName = speaker->userName;
    bean->hapTime = record->sendTime;
    bean->spk_content = record->content;
    bean->isSelf = record->sourceId == owner;
    bean->createBubbleViewUserId(record->sourceId, record->msgType == IMChartInfo::kRoomMessage);
    out.push_back(std::move(bean));
  }
  return out;
}

ChartBeanList IMDataManager::getIMHistoryChartByUserId(const std::string& userId) {
  if (!imCurrentData_) return {};
  return history(kPersonHistoryCriteria, {userId, userId, imCurrentData_->userId});
}

void IMDataManager::deleteIMHistoryChartBySourceId(const std::string& userId) {
  if (!imCurrentData_) return;
  for (auto& record : IMChartInfo::findByCriteria(kPersonHistoryCriteria, {userId, userId, imCurrentData_->userId})) {
    record->deleteObject();
  }
}

ChartBeanList IMDataManager::getIMHistoryRoomChartByRoomId(const std::string& roomId) {
  if (!imCurrentData_) return {};
  return history(kRoomHistoryCriteria, {roomId, imCurrentData_->userId});
}

void IMDataManager::deleteIMHistoryRoomChartBySourceId(const std::string& roomId) {
  if (!imCurrentData_) return;
  for (auto& record : IMChartInfo::findByCriteria(kRoomHistoryCriteria, {roomId, imCurrentData_->userId})) {
    record->deleteObject();
  }
}

// Unread counts

int32_t IMDataManager::getTotalUnreadNum() { return totalOf(getIMCurrentData()->unreadMsgOnGroupUser); }

int32_t IMDataManager::getUnreaNumByUserId(const std::string& userId) {
  return countOf(getIMCurrentData()->unreadMsgOnGroupUser, userId);
}

void IMDataManager::addUnreadNumByUserId(const std::string& userId) {
  ++getIMCurrentData()->unreadMsgOnGroupUser[userId];
}

void IMDataManager::clearUnreadNumByUserId(const std::string& userId) {
  getIMCurrentData()->unreadMsgOnGroupUser.erase(userId);
}

void IMDataManager::clearAllUnreadNum() { getIMCurrentData()->unreadMsgOnGroupUser.clear(); }

int32_t IMDataManager::getRoomTotalUnreadNum() { return totalOf(getIMCurrentData()->unreadMsgInRoom); }

int32_t IMDataManager::getUnreaNumByRoomId(const std::string& roomId) {
  return countOf(getIMCurrentData()->unreadMsgInRoom, roomId);
}

void IMDataManager::addUnreadNumByRoomId(const std::string& roomId) { ++getIMCurrentData()->unreadMsgInRoom[roomId]; }

void IMDataManager::clearUnreadNumByRoomId(const std::string& roomId) {
  getIMCurrentData()->unreadMsgInRoom.erase(roomId);
}

void IMDataManager::clearAllRoomUnreadNum() { getIMCurrentData()->unreadMsgInRoom.clear(); }

// System notices

const std::vector<IMSysInfo>& IMDataManager::getAllSysInfo() {
  auto data = getIMCurrentData();
  data->sysInfoList.clear();
  std::vector<IMSysInfo> unhandled, handled;
  for (auto& friendApply : ApplyForFriend::findByCriteria(kOwnerCriteria, {data->userId})) {
    (friendApply->isHanded() ? handled : unhandled).push_back(friendApply);
  }
  for (auto& roomApply : ApplyForRoom::findByCriteria(kOwnerCriteria, {data->userId})) {
    (roomApply->isHanded() ? handled : unhandled).push_back(roomApply);
  }
  data->sysInfoUnHandNum = static_cast<int32_t>(unhandled.size());
  data->sysInfoList = std::move(unhandled);
  data->sysInfoList.insert(data->sysInfoList.end(), handled.begin(), handled.end());
  return data->sysInfoList;
}

void IMDataManager::clearAllSysInfo() {
  auto data = getIMCurrentData();
  for (auto& info : data->sysInfoList) {
    std::visit(
        [](auto& apply) {
          if (apply) apply->deleteObject();
        },
        info);
  }
  data->sysInfoList.clear();
  data->sysInfoUnHandNum = 0;
  if (seams_.unreadSysInfoChange) seams_.unreadSysInfoChange();
}
