/*
 * Drives the process-wide notification center with lambdas that record what reaches them.
 * Addresses of local ints stand for senders and observers, so identity matters and the values are
 * never read. Each test posts, then compares the recorded calls, which pins down filtering,
 * delivery order, removal and the delivering thread.
 */
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <thread>

namespace pf {
namespace notification_center_test {

TEST(NotificationCenter, DeliversByNameAndSenderWithUserInfo) {
  auto& nc = NotificationCenter::defaultCenter();
  int sender = 0, other = 0, observer = 0;
  std::vector<std::string> got;
  nc.addObserver(&observer, "kCenterWaitNotification", nullptr, [&](const Notification& n) {
    // Calling value() on JSON that is no object throws, so a post without userInfo must be told
    // apart first; it records "any:" alone.
    got.push_back("any:" + (n.userInfo.is_object() ? n.userInfo.value("kCenterWaitKeyIsShow", "") : ""));
  });
  nc.addObserver(&observer, "kCenterWaitNotification", &sender, [&](const Notification&) { got.push_back("sender"); });
  nc.addObserver(&observer, "", nullptr, [&](const Notification& n) { got.push_back("all:" + n.name); });
  nc.post("kCenterWaitNotification", &other, {{"kCenterWaitKeyIsShow", "1"}});
  nc.post("kCenterWaitNotification", &sender);
  // The first post comes from other, so the callback bound to sender stays silent. Within one post
  // the callbacks run in the order they were added.
  EXPECT_EQ(got, (std::vector<std::string>{"any:1", "all:kCenterWaitNotification", "any:", "sender",
                                           "all:kCenterWaitNotification"}));
}

TEST(NotificationCenter, DuplicateObserverIsDeliveredTwiceAndRemovalIsByObserverOrName) {
  auto& nc = NotificationCenter::defaultCenter();
  int a = 0, b = 0;
  int countA = 0, countB = 0;
  nc.addObserver(&a, "MESSAGE_ENGINE", nullptr, [&](const Notification&) { ++countA; });
  nc.addObserver(&a, "MESSAGE_ENGINE", nullptr, [&](const Notification&) { ++countA; });
  nc.addObserver(&b, "MESSAGE_ENGINE", nullptr, [&](const Notification&) { ++countB; });
  nc.addObserver(&b, "MESSAGE_HANDLE", nullptr, [&](const Notification&) { ++countB; });
  nc.post("MESSAGE_ENGINE");
  EXPECT_EQ(countA, 2);
  EXPECT_EQ(countB, 1);
  // One call drops both registrations of a. The next one takes only the named registration of b,
  // so its MESSAGE_HANDLE callback still raises countB from 1 to 2.
  nc.removeObserver(&a);
  nc.removeObserver(&b, "MESSAGE_ENGINE");
  nc.post("MESSAGE_ENGINE");
  nc.post("MESSAGE_HANDLE");
  EXPECT_EQ(countA, 2);
  EXPECT_EQ(countB, 2);
}

TEST(NotificationCenter, OwnedObserverIsDroppedWhenOwnerIsGone) {
  auto& nc = NotificationCenter::defaultCenter();
  auto owner = std::make_shared<int>(0);
  int calls = 0;
  nc.addObserver(std::weak_ptr<void>(owner), "NotificationMsgAlert", nullptr, [&](const Notification&) { ++calls; });
  nc.post("NotificationMsgAlert");
  owner.reset();
  nc.post("NotificationMsgAlert");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(nc.observerCount(), 0u);
}

TEST(NotificationCenter, DeliveryIsOnThePostersThreadAndRemovalDuringPostIsHonoured) {
  auto& nc = NotificationCenter::defaultCenter();
  int a = 0, b = 0;
  std::thread::id deliveredOn;
  int bCalls = 0;
  nc.addObserver(&a, "x", nullptr, [&](const Notification&) {
    deliveredOn = std::this_thread::get_id();
    nc.removeObserver(&b);
  });
  nc.addObserver(&b, "x", nullptr, [&](const Notification&) { ++bCalls; });
  std::thread poster([&] { nc.post("x"); });
  // Must be read before join(), after which the thread object no longer has the poster's id.
  auto posterId = poster.get_id();
  poster.join();
  EXPECT_EQ(deliveredOn, posterId);
  // a was added first and so runs first; b is removed while the same post is still under way.
  EXPECT_EQ(bCalls, 0);
}

}  // namespace notification_center_test
}  // namespace pf
