#include "chat/IMDataManager.h"

#include <gtest/gtest.h>

#include "chat/IMChartInfo.h"

namespace im_data_manager_test {

using Texts = std::vector<std::string>;

std::shared_ptr<ChartBean> message(const std::string& from, const std::string& to, const std::string& text) {
  auto bean = std::make_shared<ChartBean>();
  bean->extData = {{"sourceId", from}, {"targetId", to}};
  bean->spk_content = text;
  bean->hapTime = "2026-12-12 10:00:0" + std::to_string(text.size() % 10);
  return bean;
}

std::shared_ptr<GroupUser> member(const std::string& owner, const std::string& userId, const std::string& name,
                                  const std::string& groupId = "g1") {
  auto m = std::make_shared<GroupUser>();
  m->ownerId = owner;
  m->userId = userId;
  m->userName = name;
  m->groupId = groupId;
  return m;
}

std::shared_ptr<IMGroupInfo> group(const std::string& owner, const std::string& groupId, const std::string& name) {
  auto g = std::make_shared<IMGroupInfo>();
  g->ownerId = owner;
  g->groupId = groupId;
  g->groupName = name;
  return g;
}

Texts contents(const ChartBeanList& beans) {
  Texts out;
  for (auto& b : beans) out.push_back(b->spk_content + (b->isSelf ? " (self)" : "") + " by " + b->speakerName);
  return out;
}

Texts names(const std::vector<IMChartingUser>& lines) {
  Texts out;
  for (auto& l : lines) {
    out.push_back(l.userId + "/" + l.userName + "/" + std::to_string(l.unreadNum) + "/" + l.lastMsg);
  }
  return out;
}

// A store whose signed-in user is "1".
struct Store {
  IMDataManager manager;
  int sysInfoChanges = 0;
  Store() {
    manager.getIMCurrentData()->userId = "1";
    IMDataManager::Seams seams;
    seams.unreadSysInfoChange = [this] { ++sysInfoChanges; };
    manager.setSeams(std::move(seams));
  }
};

struct Case {
  const char* name;
  void (*run)(Store&);
};

const Case kCases[] = {
    {"AskingForAConversationListsItEmpty",
     [](Store& s) {
       EXPECT_TRUE(s.manager.getIMChartByUserId("20")->empty());
       EXPECT_EQ(names(s.manager.getIMChartingList()), Texts{"//0/"}) << "no member 20: empty id and name";
       s.manager.saveGroupUserList(std::make_shared<GroupUserList>(GroupUserList{member("1", "20", "Twenty")}));
       EXPECT_EQ(names(s.manager.getIMChartingList()), Texts{"20/Twenty/0/"});
     }},
    {"ConversationListsFollowTheOrderTheyWereOpened",
     [](Store& s) {
       for (const char* id : {"30", "10", "20"}) s.manager.getIMChartByUserId(id);
       s.manager.addIMChartByUserId("10", message("10", "1", "hi"));
       s.manager.addUnreadNumByUserId("10");
       s.manager.saveGroupUserList(std::make_shared<GroupUserList>(
           GroupUserList{member("1", "10", "A"), member("1", "20", "B"), member("1", "30", "C")}));
       EXPECT_EQ(names(s.manager.getIMChartingList()), (Texts{"30/C/0/", "10/A/1/hi", "20/B/0/"}));
       s.manager.delIMChartByUserId("30");
       s.manager.getIMChartByUserId("30");
       EXPECT_EQ(names(s.manager.getIMChartingList()), (Texts{"10/A/1/hi", "20/B/0/", "30/C/0/"}));

       auto rooms = std::make_shared<RoomInfoList>();
       rooms->push_back(std::make_shared<RoomInfo>());
       rooms->back()->roomId = "7";
       rooms->back()->roomName = "Seven";
       s.manager.saveRoomList(rooms);
       s.manager.addIMRoomChartByRoomId("8", message("2", "8", "gone room"));
       s.manager.getIMRoomChartByRoomId("7");
       EXPECT_EQ(names(s.manager.getIMRoomChartingList()), (Texts{"//0/gone room", "7/Seven/0/"}));
       EXPECT_TRUE(s.manager.getIMRoomChartingList()[0].isRoom);
     }},
    {"UnreadCountsPerPersonAndPerRoom",
     [](Store& s) {
       EXPECT_EQ(s.manager.getTotalUnreadNum(), 0);
       EXPECT_EQ(s.manager.getRoomTotalUnreadNum(), 0);
       for (int i = 0; i < 3; ++i) s.manager.addUnreadNumByUserId("20");
       s.manager.addUnreadNumByUserId("21");
       s.manager.addUnreadNumByRoomId("20");
       EXPECT_EQ(s.manager.getUnreaNumByUserId("20"), 3);
       EXPECT_EQ(s.manager.getTotalUnreadNum(), 4);
       EXPECT_EQ(s.manager.getRoomTotalUnreadNum(), 1);
       s.manager.clearUnreadNumByUserId("20");
       EXPECT_EQ(s.manager.getUnreaNumByUserId("20"), 0);
       EXPECT_EQ(s.manager.getTotalUnreadNum(), 1);
       EXPECT_EQ(s.manager.getUnreaNumByRoomId("20"), 1);
       s.manager.clearAllUnreadNum();
       s.manager.clearAllRoomUnreadNum();
       EXPECT_EQ(s.manager.getTotalUnreadNum() + s.manager.getRoomTotalUnreadNum(), 0);
     }},
    {"GroupListsAreAbsentUntilLoadedNotEmpty",
     [](Store& s) {
       EXPECT_EQ(s.manager.getGroupInfoList(), nullptr);
       EXPECT_EQ(s.manager.getGroupUserList(), nullptr);
       s.manager.addGroupInfo(group("1", "g1", "Friends"));
       s.manager.addGroupUser(member("1", "20", "Twenty"));
       EXPECT_EQ(s.manager.getGroupInfoList(), nullptr) << "stored, not added in memory";
       EXPECT_TRUE(s.manager.getGroupUserListByGroupId("g1").empty());
       EXPECT_EQ(s.manager.getGroupUserByUserId("20"), nullptr);
       s.manager.delGroupInfoByGroupId("g1");
       EXPECT_EQ(ObjectStore::shared().count<IMGroupInfo>(), 1) << "no list, nothing deleted";

       s.manager.saveGroupInfoList(std::make_shared<IMGroupInfoList>());
       ASSERT_NE(s.manager.getGroupInfoList(), nullptr);
       s.manager.delGroupInfoByGroupId("g1");
       EXPECT_EQ(ObjectStore::shared().count<IMGroupInfo>(), 1) << "an empty list deletes nothing either";

       s.manager.clearIMCurrentData();
       ASSERT_EQ(s.manager.getGroupInfoList()->size(), 1u);
       EXPECT_EQ(s.manager.getGroupInfoList()->at(0)->groupName, "Friends");
       EXPECT_EQ(s.manager.getGroupUserListByGroupId("g1").size(), 1u);
       s.manager.saveGroupInfoList(nullptr);
       EXPECT_EQ(s.manager.getGroupInfoList(), nullptr);
     }},
    {"ReloadingPutsEveryMemberOfflineAndSeesTheOwnersRowsOnly",
     [](Store& s) {
       auto online = member("1", "20", "Twenty");
       online->isOnline = 1;
       online->save();
       member("10", "30", "of owner 10")->save();
       member("1' OR '1'='1", "40", "crafted owner")->save();
       online.reset();
       s.manager.getIMCurrentData()->userId = "010";
       s.manager.clearIMCurrentData();
       EXPECT_TRUE(s.manager.getGroupUserList()->empty()) << "owner 010 never sees owner 10's rows";
       s.manager.getIMCurrentData()->userId = "1";
       s.manager.clearIMCurrentData();
       ASSERT_EQ(s.manager.getGroupUserList()->size(), 1u);
       EXPECT_EQ(s.manager.getUserStatusByUserId("20"), 0);
       s.manager.setUserStautsByUserId("20", 2);
       EXPECT_EQ(s.manager.getUserStatusByUserId("20"), 2);
       EXPECT_EQ(s.manager.getUserStatusByUserId("99"), 0);
     }},
    {"MergingTheServersMembersKeepsTheStoredAvatar",
     [](Store& s) {
       auto stored = member("1", "20", "Old");
       stored->userFace = "face7";
       stored->save();
       auto given = member("x", "20", "New", "g2");
       given->userFace = "from server";
       given->isOnline = 1;
       auto list = std::make_shared<GroupUserList>(GroupUserList{given, member("x", "21", "O'Neil")});
       s.manager.saveGroupUserList(list);
       EXPECT_EQ(s.manager.getGroupUserList(), list) << "the given list itself is kept";
       EXPECT_EQ(ObjectStore::shared().count<GroupUser>(), 2);
       EXPECT_EQ(stored->userName, "New");
       EXPECT_EQ(stored->groupId, "g2");
       EXPECT_EQ(stored->isOnline, 1);
       EXPECT_EQ(stored->userFace, "face7");
       auto added = GroupUser::findFirstByCriteria("WHERE user_id = ?", {"21"});
       EXPECT_EQ(added->ownerId, "1");
       EXPECT_EQ(added->userName, "O'Neil");

       s.manager.saveGroupInfoList(std::make_shared<IMGroupInfoList>(IMGroupInfoList{group("x", "g2", "Work")}));
       s.manager.saveGroupInfoList(std::make_shared<IMGroupInfoList>(IMGroupInfoList{group("x", "g2", "Work'")}));
       auto groups = IMGroupInfo::findByCriteria("WHERE owner_id = ?", {"1"});
       ASSERT_EQ(groups.size(), 1u);
       EXPECT_EQ(groups[0]->groupName, "Work'");
     }},
    {"UpdatesReplaceInPlaceAndDeletesReachStorage",
     [](Store& s) {
       s.manager.saveGroupUserList(std::make_shared<GroupUserList>(
           GroupUserList{member("1", "20", "A"), member("1", "21", "B"), member("1", "20", "A again")}));
       auto renamed = member("1", "21", "B2");
       s.manager.updateGroupUser(renamed);
       EXPECT_EQ(s.manager.getGroupUserList()->at(1), renamed);
       s.manager.delGroupUser(member("1", "20", ""));
       ASSERT_EQ(s.manager.getGroupUserList()->size(), 1u) << "every entry of that id leaves";
       EXPECT_EQ(GroupUser::findFirstByCriteria("WHERE user_id = ?", {"20"}), nullptr);

       s.manager.saveGroupInfoList(std::make_shared<IMGroupInfoList>(IMGroupInfoList{group("1", "g1", "G")}));
       s.manager.updateGroupInfo(group("1", "g9", "not listed"));
       EXPECT_EQ(s.manager.getGroupInfoList()->at(0)->groupName, "G");
       s.manager.delGroupInfoByGroupId("g9");
       EXPECT_EQ(IMGroupInfo::findFirstByCriteria("WHERE group_id = ?", {"g9"}), nullptr)
           << "stored record deleted though the list held none";
       s.manager.delGroupInfo(s.manager.getGroupInfoList()->at(0));
       EXPECT_TRUE(s.manager.getGroupInfoList()->empty());
     }},
    {"PersonHistoryInBothDirectionsApartFromRooms",
     [](Store& s) {
       s.manager.saveGroupUserList(std::make_shared<GroupUserList>(GroupUserList{member("1", "2", "Two")}));
       s.manager.addIMChartByUserId("2", message("1", "2", "to two"));
       s.manager.addIMChartByUserId("2", message("2", "1", "it's from two"));
       s.manager.addIMChartByUserId("3", message("3", "1", "from three"));
       s.manager.addIMRoomChartByRoomId("2", message("2", "2", "in room 2"));
       EXPECT_EQ(contents(s.manager.getIMHistoryChartByUserId("2")),
                 (Texts{"to two (self) by ", "it's from two by Two"}));
       EXPECT_EQ(contents(s.manager.getIMHistoryChartByUserId("02")), Texts{}) << "ids compare as texts";
       EXPECT_EQ(contents(s.manager.getIMHistoryRoomChartByRoomId("2")), Texts{"in room 2 by Two"});
       auto stored = IMChartInfo::findFirstByCriteria("WHERE room_id = ?", {"2"});
       EXPECT_EQ(stored->msgType, "3");
       EXPECT_EQ(stored->ctype, "1");
       EXPECT_EQ(stored->ownerId, "1");
       EXPECT_EQ(s.manager.getIMChartByUserId("2")->size(), 2u);
       EXPECT_EQ(s.manager.getTotalUnreadNum(), 0) << "the caller counts";

       s.manager.getIMCurrentData()->userId = "10";
       EXPECT_TRUE(s.manager.getIMHistoryChartByUserId("2").empty()) << "another owner's history";
     }},
    {"DeletingHistoryKeepsTheOpenConversation",
     [](Store& s) {
       s.manager.addIMChartByUserId("2", message("1", "2", "a"));
       s.manager.addIMChartByUserId("2", message("2", "1", "b"));
       s.manager.addIMChartByUserId("3", message("3", "1", "c"));
       s.manager.addIMRoomChartByRoomId("4", message("1", "4", "d"));
       s.manager.deleteIMHistoryChartBySourceId("2");
       EXPECT_TRUE(s.manager.getIMHistoryChartByUserId("2").empty());
       EXPECT_EQ(s.manager.getIMChartByUserId("2")->size(), 2u);
       EXPECT_EQ(s.manager.getIMHistoryChartByUserId("3").size(), 1u);
       s.manager.deleteIMHistoryRoomChartBySourceId("4");
       EXPECT_TRUE(s.manager.getIMHistoryRoomChartByRoomId("4").empty());
       EXPECT_EQ(ObjectStore::shared().count<IMChartInfo>(), 1);
     }},
    {"NoticesUnhandledFirstAndClearedFromStorage",
     [](Store& s) {
       auto handled = std::make_shared<ApplyForFriend>();
       handled->ownerId = "1";
       handled->content = "handled friend";
       handled->handed = 1;
       handled->save();
       auto friendApply = std::make_shared<ApplyForFriend>();
       friendApply->ownerId = "1";
       friendApply->content = "friend";
       friendApply->save();
       auto roomApply = std::make_shared<ApplyForRoom>();
       roomApply->ownerId = "1";
       roomApply->content = "room";
       roomApply->save();
       auto other = std::make_shared<ApplyForRoom>();
       other->ownerId = "01";
       other->save();

       Texts order;
       for (auto& info : s.manager.getAllSysInfo()) {
         std::visit([&](auto& apply) { order.push_back(apply->content); }, info);
       }
       EXPECT_EQ(order, (Texts{"friend", "room", "handled friend"}));
       EXPECT_EQ(s.manager.getIMCurrentData()->sysInfoUnHandNum, 2);

       s.manager.clearAllSysInfo();
       EXPECT_TRUE(s.manager.getIMCurrentData()->sysInfoList.empty());
       EXPECT_EQ(s.manager.getIMCurrentData()->sysInfoUnHandNum, 0);
       EXPECT_EQ(ObjectStore::shared().count<ApplyForFriend>(), 0);
       EXPECT_EQ(ObjectStore::shared().count<ApplyForRoom>(), 1) << "another owner's notice stays";
       s.manager.clearAllSysInfo();
       EXPECT_EQ(s.sysInfoChanges, 2) << "told also when the list was empty";
     }},
    {"SaveCurUserTakesItemsTwoThreeAndSeven",
     [](Store& s) {
       auto data = s.manager.getIMCurrentData();
       data->loginName = "login";
       s.manager.saveCurUser({"0", "1", "Name", "M", "4", "5", "6", "face", "8"});
       EXPECT_EQ(data->userName, "Name");
       EXPECT_EQ(data->sex, "M");
       EXPECT_EQ(data->userFace, "face");
       EXPECT_EQ(data->loginName, "login");
       EXPECT_EQ(data->userId, "1");
       s.manager.saveCurUser({"0", "1", "Short"});
       EXPECT_EQ(data->userName, "Name") << "a short row changes nothing";

       IMDataManager fresh;
       fresh.saveCurUser({"0", "1", "2", "3", "4", "5", "6", "7"});
       EXPECT_EQ(fresh.imCurrentData(), nullptr);
     }},
    {"EmailTotalUnreadAddsTheThreeCounters",
     [](Store& s) {
       auto data = s.manager.getIMCurrentData();
       data->unreadDOC = 1;
       data->unreadSMS = 2;
       data->unreadACT = 3;
       EXPECT_EQ(data->emailTotalUnread(), 6);
     }},
    {"PresenceAndTheOperationsThatNeedAState",
     [](Store& s) {
       EXPECT_EQ(s.manager.getIMCurrentData()->userState.load(), 0);
       s.manager.setIMUserOnLine();
       EXPECT_EQ(s.manager.getIMCurrentData()->userState.load(), 1);
       s.manager.setIMUserState(3);
       EXPECT_EQ(s.manager.getIMCurrentData()->userState.load(), 3);
       s.manager.setIMUserOutLine();
       EXPECT_EQ(s.manager.getIMCurrentData()->userState.load(), 0);

       IMDataManager fresh;
       EXPECT_TRUE(fresh.getIMHistoryChartByUserId("2").empty());
       fresh.deleteIMHistoryChartBySourceId("2");
       EXPECT_EQ(fresh.getUserStatusByUserId("2"), 0);
       fresh.dealocIMCurrentData();
       fresh.startIMHeartBeating();
       fresh.shutdownIMheart();
       EXPECT_EQ(fresh.imCurrentData(), nullptr) << "these need no state";
       EXPECT_EQ(fresh.imLiveKeeper(), nullptr) << "no keeper without the push layer";
     }},
    {"RoomsInMemory",
     [](Store& s) {
       auto rooms = std::make_shared<RoomInfoList>();
       for (const char* id : {"5", "6"}) {
         auto room = std::make_shared<RoomInfo>();
         room->roomId = id;
         rooms->push_back(room);
       }
       auto listed = std::make_shared<RoomUser>();
       listed->userId = "20";
       listed->roomId = "6";
       (*rooms)[0]->members = std::make_shared<RoomUserList>(RoomUserList{listed});
       s.manager.saveRoomList(rooms);
       EXPECT_EQ(s.manager.getRoomUserByRoomId("6", "20"), listed) << "matched on the member's own room id";
       EXPECT_EQ(s.manager.getRoomUserByRoomId("5", "20"), nullptr);
       s.manager.addUnreadNumByRoomId("5");
       s.manager.getIMRoomChartByRoomId("5");
       s.manager.delRoomByRoomId("5");
       EXPECT_EQ(rooms->size(), 1u) << "the caller's list itself";
       EXPECT_EQ(s.manager.getRoomInfoByRoomId("5"), nullptr);
       EXPECT_EQ(s.manager.getUnreaNumByRoomId("5"), 1);
       EXPECT_EQ(s.manager.getIMRoomChartingList().size(), 1u);
     }},
    {"ShutdownEmptiesTheListsAndKeepsRoomCounts",
     [](Store& s) {
       s.manager.saveGroupUserList(std::make_shared<GroupUserList>(GroupUserList{member("1", "2", "Two")}));
       s.manager.saveGroupInfoList(std::make_shared<IMGroupInfoList>(IMGroupInfoList{group("1", "g", "G")}));
       s.manager.addIMChartByUserId("2", message("1", "2", "a"));
       s.manager.addUnreadNumByUserId("2");
       s.manager.addUnreadNumByRoomId("7");
       s.manager.getIMChartingList();
       s.manager.getIMCurrentData()->userName = "Me";

       s.manager.setIMUserOutLine();
       s.manager.shutdownIMheart();
       s.manager.dealocIMCurrentData();
       EXPECT_TRUE(s.manager.getIMChartingList().empty());
       EXPECT_EQ(s.manager.getRoomTotalUnreadNum(), 1);
       EXPECT_EQ(s.manager.getTotalUnreadNum(), 0);
       EXPECT_EQ(s.manager.getGroupUserList(), nullptr);
       EXPECT_EQ(s.manager.getGroupInfoList(), nullptr);
       EXPECT_EQ(s.manager.getIMCurrentData()->userName, "Me");
       EXPECT_EQ(ObjectStore::shared().count<GroupUser>(), 1) << "stored records are not touched";
       EXPECT_EQ(s.manager.getIMHistoryChartByUserId("2").size(), 1u);
     }},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class IMDataManagerCases : public ::testing::TestWithParam<Case> {};

TEST_P(IMDataManagerCases, Behaves) {
  Store store;
  GetParam().run(store);
}

INSTANTIATE_TEST_SUITE_P(Store, IMDataManagerCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// History speakers come from the store the push controller holds, and each
// history message gets its bubble for its sender.
TEST(IMDataManagerSeams, HistoryReadsSpeakersFromTheControllersStoreAndBuildsBubbles) {
  auto controllers = std::make_shared<IMDataManager>();
  controllers->saveGroupUserList(std::make_shared<GroupUserList>(GroupUserList{member("1", "2", "Two there")}));
  IMDataManager store;
  store.getIMCurrentData()->userId = "1";
  store.saveGroupUserList(std::make_shared<GroupUserList>(GroupUserList{member("1", "2", "Two here")}));
  IMDataManager::Seams seams;
  seams.controllerStore = [controllers] { return controllers; };
  store.setSeams(seams);
  store.addIMRoomChartByRoomId("9", message("2", "9", "hello"));

  std::vector<std::string> built;
  ChartBean::setBubbleBuilder([&](ChartBean& bean, const std::string& userId, bool isRoom) {
    built.push_back(bean.spk_content + " " + userId + (isRoom ? " room" : ""));
    return std::make_shared<pf::View>();
  });
  auto history = store.getIMHistoryRoomChartByRoomId("9");
  ChartBean::setBubbleBuilder({});
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0]->speakerName, "Two there");
  EXPECT_NE(history[0]->cellView, nullptr);
  EXPECT_EQ(built, Texts{"hello 2 room"});
  EXPECT_EQ(store.getIMHistoryRoomChartByRoomId("9")[0]->cellView, nullptr) << "no builder, no bubble";
}

}  // namespace im_data_manager_test
