#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "chat/ChartBean.h"
#include "chat/IMChartingUser.h"
#include "chat/IMCurrentData.h"
#include "chat/IMLiveKeeping.h"
#include "store/BaseDataManager.h"

// The chat data store: the current chat state in memory, written through to
// the persisted chat records (groups, members, messages) and read back from
// them (history, system notices). Every record it makes carries the
// signed-in user's id as owner id, and every stored lookup selects that
// owner's records only, with the ids bound as texts. Main thread only;
// nothing reports an error: a lookup that finds nothing answers nothing, an
// empty list or 0.
//
// The push controller above it makes the one store and fills its seams.
class IMDataManager : public BaseDataManager {
 public:
  // What the store reaches of the push layer, filled by the controller when
  // it makes the store. Without them the store keeps no keep-alive, reads
  // history speakers from itself and sends no notice.
  struct Seams {
    // Makes the keep-alive keeper.
    std::function<std::shared_ptr<IMLiveKeeping>()> makeLiveKeeper;
    // The store the push controller's single instance holds now.
    std::function<std::shared_ptr<IMDataManager>()> controllerStore;
    // The controller's unreadSysInfoChange; empty while it offers none.
    std::function<void()> unreadSysInfoChange;
  };
  void setSeams(Seams seams) { seams_ = std::move(seams); }

  // Current state and presence.
  std::shared_ptr<IMCurrentData> getIMCurrentData();
  // Reloads the owner's groups and members from storage, all offline.
  void clearIMCurrentData();
  // Empties the state's lists at shutdown; the group lists become absent.
  void dealocIMCurrentData();
  // userName, sex and userFace from items 2, 3 and 7 of the signed-in
  // user's row; a row of fewer than eight items changes nothing.
  void saveCurUser(const std::vector<std::string>& row);
  void setIMUserOnLine();
  void setIMUserOutLine();
  void setIMUserState(int32_t state);
  void startIMHeartBeating();
  void shutdownIMheart();

  // Groups and members.
  std::shared_ptr<IMGroupInfoList> getGroupInfoList();
  std::shared_ptr<GroupUserList> getGroupUserList();
  GroupUserList getGroupUserListByGroupId(const std::string& groupId);
  std::shared_ptr<GroupUser> getGroupUserByUserId(const std::string& userId);
  // Merge the server's lists into storage, then keep the given list (absent
  // when none is given).
  void saveGroupInfoList(std::shared_ptr<IMGroupInfoList> list);
  void saveGroupUserList(std::shared_ptr<GroupUserList> list);
  // Save the record as given (the caller sets its owner id), then add it to
  // or replace it in the list when the list is loaded.
  void addGroupInfo(const std::shared_ptr<IMGroupInfo>& group);
  void addGroupUser(const std::shared_ptr<GroupUser>& member);
  void updateGroupInfo(const std::shared_ptr<IMGroupInfo>& group);
  void updateGroupUser(const std::shared_ptr<GroupUser>& member);
  // With a loaded, non-empty list: the entries of that id leave it and the
  // owner's stored record of that id is deleted.
  void delGroupInfo(const std::shared_ptr<IMGroupInfo>& group);
  void delGroupInfoByGroupId(const std::string& groupId);
  void delGroupUser(const std::shared_ptr<GroupUser>& member);
  // Presence in memory only.
  void setUserStautsByUserId(const std::string& userId, int32_t status);
  int32_t getUserStatusByUserId(const std::string& userId);

  // Rooms, in memory only.
  std::shared_ptr<RoomInfoList> getRoomList();
  std::shared_ptr<RoomInfo> getRoomInfoByRoomId(const std::string& roomId);
  std::shared_ptr<RoomUser> getRoomUserByRoomId(const std::string& roomId, const std::string& userId);
  void saveRoomList(std::shared_ptr<RoomInfoList> list);
  void delRoomByRoomId(const std::string& roomId);

  // Open conversations: asking for one opens it empty.
  std::shared_ptr<ChartBeanList> getIMChartByUserId(const std::string& userId);
  // Appends the message and stores it.
  void addIMChartByUserId(const std::string& userId, const std::shared_ptr<ChartBean>& bean);
  void delIMChartByUserId(const std::string& userId);
  void clearAllIMChart();
  // One line per open conversation, in the order they were opened.
  const std::vector<IMChartingUser>& getIMChartingList();
  std::shared_ptr<ChartBeanList> getIMRoomChartByRoomId(const std::string& roomId);
  void addIMRoomChartByRoomId(const std::string& roomId, const std::shared_ptr<ChartBean>& bean);
  void delIMRoomChartByRoomId(const std::string& roomId);
  void clearAllIMRoomChart();
  const std::vector<IMChartingUser>& getIMRoomChartingList();

  // Stored history, read afresh on every call.
  ChartBeanList getIMHistoryChartByUserId(const std::string& userId);
  void deleteIMHistoryChartBySourceId(const std::string& userId);
  ChartBeanList getIMHistoryRoomChartByRoomId(const std::string& roomId);
  void deleteIMHistoryRoomChartBySourceId(const std::string& roomId);

  // Unread counts.
  int32_t getTotalUnreadNum();
  int32_t getUnreaNumByUserId(const std::string& userId);
  void addUnreadNumByUserId(const std::string& userId);
  void clearUnreadNumByUserId(const std::string& userId);
  void clearAllUnreadNum();
  int32_t getRoomTotalUnreadNum();
  int32_t getUnreaNumByRoomId(const std::string& roomId);
  void addUnreadNumByRoomId(const std::string& roomId);
  void clearUnreadNumByRoomId(const std::string& roomId);
  void clearAllRoomUnreadNum();

  // System notices: unhandled first, then handled.
  const std::vector<IMSysInfo>& getAllSysInfo();
  void clearAllSysInfo();

  const std::shared_ptr<IMCurrentData>& imCurrentData() const { return imCurrentData_; }
  void setImCurrentData(std::shared_ptr<IMCurrentData> data) { imCurrentData_ = std::move(data); }
  const std::shared_ptr<IMLiveKeeping>& imLiveKeeper() const { return imLiveKeeper_; }
  void setImLiveKeeper(std::shared_ptr<IMLiveKeeping> keeper) { imLiveKeeper_ = std::move(keeper); }
  const nlohmann::json& addGroupDic() const { return addGroupDic_; }
  void setAddGroupDic(nlohmann::json dic) { addGroupDic_ = std::move(dic); }

 private:
  std::shared_ptr<ChartBeanList> conversation(IMConversations& conversations, const std::string& id);
  void storeMessage(const ChartBean& bean, const char* msgType, const std::string& roomId);
  ChartBeanList history(const std::string& criteria, const VXSqlArgs& args);

  std::shared_ptr<IMCurrentData> imCurrentData_;
  std::shared_ptr<IMLiveKeeping> imLiveKeeper_;
  nlohmann::json addGroupDic_;
  Seams seams_;
};
