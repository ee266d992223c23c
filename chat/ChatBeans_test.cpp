/*
 * Checks the starting values and plain data rules of the chat beans: the online text, a new
 * group's contents, wide user ids, and a message without a bubble builder.
 */
#include <gtest/gtest.h>

#include <limits>

#include "chat/ChartBean.h"
#include "chat/ChatsItem.h"
#include "chat/GroupItem.h"
#include "chat/RoomInfo.h"
#include "chat/UserInfo.h"

namespace chat_beans_test {

TEST(ChatBeans, RoomUserIsOnlineExactlyForTheTextOne) {
  // Only the exact text "1" counts; "01" and " 1" would pass if the text were parsed as a number.
  const std::pair<const char*, bool> cases[] = {{"1", true}, {"0", false}, {"01", false}, {"", false}, {" 1", false}};
  for (auto [online, expected] : cases) {
    RoomUser user;
    user.online = online;
    EXPECT_EQ(user.isOnline(), expected) << '"' << online << '"';
  }
}

TEST(ChatBeans, ANewGroupItemHasAnEmptyMemberListAndAnUnstoredGroup) {
  GroupItem item;
  ASSERT_NE(item.memberList, nullptr);
  EXPECT_TRUE(item.memberList->empty());
  ASSERT_NE(item.groupInfo, nullptr);
  EXPECT_FALSE(item.groupInfo->existsInDB());
  EXPECT_EQ(item.numDesc, "");
  EXPECT_NE(GroupItem().groupInfo, item.groupInfo) << "each item its own group";
}

TEST(ChatBeans, SampleClientIdsAboveTwoToTheThirtyTwoAndCopiedTexts) {
  // An id cut to 32 bits would come back as 5.
  const uint64_t big = (uint64_t{1} << 32) + 5;
  UserInfo user;
  user.userID = big;
  ChatsItem chat;
  chat.userID = std::numeric_limits<uint64_t>::max();
  EXPECT_EQ(user.userID, big);
  EXPECT_EQ(chat.userID, std::numeric_limits<uint64_t>::max());

  std::string name = "好友1";
  user.userName = name;
  // Changing the source afterwards shows that the bean holds its own text.
  name += "x";
  EXPECT_EQ(user.userName, "好友1");
}

TEST(ChatBeans, AMessageStartsEmptyAndHasNoBubbleWithoutTheChatScreens) {
  ChartBean bean;
  EXPECT_FALSE(bean.isSelf);
  EXPECT_TRUE(bean.extData.is_object() && bean.extData.empty());
  // Holds only while nothing in this process has installed a builder, since the slot is shared by
  // all messages.
  bean.createBubbleViewUserId("2", false);
  EXPECT_EQ(bean.cellView, nullptr);
}

}  // namespace chat_beans_test
