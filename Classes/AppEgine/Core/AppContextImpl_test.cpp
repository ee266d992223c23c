/*
 * Checks the context from three sides: which service each number gives, how the single instance
 * comes to exist, and where a module message ends up. Messages are sent through a context or a
 * service 7 object to a recording delegate, and the tests then read what it collected. The fixture
 * clears the single instance around each test, because the order of the first calls is part of
 * what is tested.
 */
#include "Classes/AppEgine/Core/AppContextImpl.h"

#include <gtest/gtest.h>

#include <typeindex>
#include <vector>

#include "Classes/AppEgine/Core/AppConfigImpl.h"
#include "Classes/AppEgine/Core/AppControlImpl.h"
#include "Classes/AppEgine/Core/AppInfoImpl.h"
#include "Classes/AppEgine/Core/DeviceImpl.h"
#include "Classes/AppEgine/Core/DiskCacheImpl.h"
#include "Classes/AppEgine/Core/LoggerImpl.h"
#include "Classes/AppEgine/Core/MemCacheImpl.h"

namespace app_context_impl_test {

// Stores a copy of each message it is handed. With answers set to false it declines, and
// AppControlImpl then must not call handleMessage at all, so received stays empty.
class RecordingDelegate : public MessageDelegate {
 public:
  explicit RecordingDelegate(bool answers = true) : answers_(answers) {}
  void handleMessage(const Message& message) override { received.push_back(message); }
  bool answersHandleMessage() const override { return answers_; }
  std::vector<Message> received;

 private:
  bool answers_;
};

// Takes the parts in the order module, child module, text, id; MessagePartsKeepTheirPlaces checks
// that each lands in its own field.
Message makeMessage(const char* module, const char* child, const char* text, const char* id) {
  Message m;
  m.MessageWithModuleName(module, child, text, id);
  return m;
}

void send(const std::shared_ptr<AppContextImpl>& context, const Message& m) { context->sendModuleMessage(m); }

// The single instance outlives a test, so it is dropped both before and after; otherwise a
// delegate from an earlier test would decide how the next one starts.
class AppContextTest : public ::testing::Test {
 protected:
  void SetUp() override { AppContextImpl::resetInstance(); }
  void TearDown() override { AppContextImpl::resetInstance(); }
};

// Uses a context of its own, since the numbering does not depend on the single instance.
TEST_F(AppContextTest, ServicesByNumber) {
  auto context = std::make_shared<AppContextImpl>();
  struct Case {
    int32_t number;
    std::optional<std::type_index> type;  // nullopt: no service
  };
  // Covers 1 to 7 and the neighbours on both sides: -1, 0 and 8 must give null.
  const std::vector<Case> cases = {
      {-1, std::nullopt},          {0, std::nullopt},          {1, typeid(AppInfoImpl)},  {2, typeid(DeviceImpl)},
      {3, typeid(AppConfigImpl)},  {4, typeid(DiskCacheImpl)}, {5, typeid(MemCacheImpl)}, {6, typeid(LoggerImpl)},
      {7, typeid(AppControlImpl)}, {8, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    auto service = context->queryInterface(c.number);
    if (!c.type) {
      EXPECT_EQ(service, nullptr);
      continue;
    }
    // Must stop the test here, as the next check dereferences the pointer.
    ASSERT_NE(service, nullptr);
    // AppService has a virtual destructor, so typeid of the object names the concrete class and
    // not the base.
    EXPECT_EQ(std::type_index(typeid(*service)), *c.type);
    // The first object is still held, so the second cannot reuse its address and the comparison is
    // reliable.
    EXPECT_NE(service, context->queryInterface(c.number)) << "a new object on every call";
  }
}

// Pins the fixed answers: the caches report false on saving, and loading gives the same text
// whether or not the key was used before.
TEST_F(AppContextTest, PlaceholderServicesGiveFixedAnswers) {
  auto context = std::make_shared<AppContextImpl>();
  auto info = std::dynamic_pointer_cast<AppInfoImpl>(context->queryInterface(1));
  EXPECT_EQ(info->getVersion(), "getVersion");
  EXPECT_EQ(info->getAppName(), "getAppName");
  EXPECT_EQ(std::dynamic_pointer_cast<DeviceImpl>(context->queryInterface(2))->getDeviceId(), "");
  auto config = std::dynamic_pointer_cast<AppConfigImpl>(context->queryInterface(3));
  EXPECT_EQ(config->getIntValue("x"), 0);
  EXPECT_EQ(config->getStrValue("x"), "");
  auto disk = std::dynamic_pointer_cast<DiskCacheImpl>(context->queryInterface(4));
  EXPECT_FALSE(disk->saveDataWithKey("k", "v"));
  EXPECT_EQ(disk->loadData("k"), "DiskCacheImpl.hloadData");
  EXPECT_EQ(disk->loadData("other"), "DiskCacheImpl.hloadData");
  auto mem = std::dynamic_pointer_cast<MemCacheImpl>(context->queryInterface(5));
  EXPECT_FALSE(mem->saveDataWithKey("k", 1));
  EXPECT_EQ(mem->loadData("k"), "MemCacheImpl.hloadData");
}

// Both services copy the same weak delegate but are separate objects, so each send adds one
// message, not two.
TEST_F(AppContextTest, TwoControlServicesShareTheDelegateAndDeliverOnce) {
  auto delegate = std::make_shared<RecordingDelegate>();
  auto context = AppContextImpl::initWithMessageDelegate(delegate);
  auto a = std::dynamic_pointer_cast<AppControlImpl>(context->queryInterface(7));
  auto b = std::dynamic_pointer_cast<AppControlImpl>(context->queryInterface(7));
  ASSERT_NE(a, b);
  EXPECT_EQ(a->_messageDelegate(), delegate);
  EXPECT_EQ(b->_messageDelegate(), delegate);
  EXPECT_EQ(a->messageType(), 0);
  a->sendMessage(makeMessage("price", "", "open", "1002"));
  // The count goes from 1 to 2 over the two sends, which shows that the other service does not
  // repeat a message.
  ASSERT_EQ(delegate->received.size(), 1u);
  b->sendMessage(makeMessage("index", "", "", "50002"));
  ASSERT_EQ(delegate->received.size(), 2u);
  EXPECT_EQ(delegate->received[1].moduleName, "index");
}

// The order of the first calls decides whether messages ever arrive.
TEST_F(AppContextTest, SingletonRules) {
  struct Case {
    const char* name;
    bool instanceFirst;
    int initCalls;
    size_t delivered;
  };
  const std::vector<Case> cases = {
      {"init once", false, 1, 1},
      {"init twice keeps the first delegate", false, 2, 1},
      {"instance first leaves the context without a delegate", true, 1, 0},
  };
  // In the last row instance() makes the context first, so initWithMessageDelegate returns it
  // unchanged and the message finds no delegate: 0 delivered. In the second row the second call
  // gets the same context back, and the message still goes to the first delegate.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one test, so the fixture's reset is not enough between them.
    AppContextImpl::resetInstance();
    auto first = std::make_shared<RecordingDelegate>();
    auto second = std::make_shared<RecordingDelegate>();
    std::shared_ptr<AppContextImpl> early;
    if (c.instanceFirst) early = AppContextImpl::instance();
    auto context = AppContextImpl::initWithMessageDelegate(first);
    if (c.initCalls == 2) {
      EXPECT_EQ(AppContextImpl::initWithMessageDelegate(second), context);
    }
    if (early) {
      EXPECT_EQ(early, context);
    }
    EXPECT_EQ(AppContextImpl::instance(), context);
    send(AppContextImpl::instance(), makeMessage("price", "", "open", "1002"));
    EXPECT_EQ(first->received.size(), c.delivered);
    // Holds in each row: the second delegate is either not offered or offered too late.
    EXPECT_TRUE(second->received.empty());
  }
}

// Empty parts are no reason to drop a message; it must arrive equal to a default-made Message.
TEST_F(AppContextTest, EmptyMessageIsDeliveredUnchanged) {
  auto delegate = std::make_shared<RecordingDelegate>();
  auto context = AppContextImpl::initWithMessageDelegate(delegate);
  send(context, makeMessage("", "", "", ""));
  ASSERT_EQ(delegate->received.size(), 1u);
  EXPECT_EQ(delegate->received[0], Message{});
}

// Four different values, so two swapped fields would show.
TEST_F(AppContextTest, MessagePartsKeepTheirPlaces) {
  auto delegate = std::make_shared<RecordingDelegate>();
  send(AppContextImpl::initWithMessageDelegate(delegate), makeMessage("mall", "trade", "{\"a\":1}", "50002"));
  ASSERT_EQ(delegate->received.size(), 1u);
  const Message& m = delegate->received[0];
  EXPECT_EQ(m.moduleName, "mall");
  EXPECT_EQ(m.cModuleName, "trade");
  EXPECT_EQ(m.message, "{\"a\":1}");
  EXPECT_EQ(m.msgId, "50002");
}

// Three ways to lose a message quietly: no delegate set, a delegate that declines, and one
// destroyed after the service was made.
TEST_F(AppContextTest, MessagesThatFindNoWillingDelegateAreDropped) {
  auto declining = std::make_shared<RecordingDelegate>(false);
  auto plain = std::make_shared<AppContextImpl>();
  // There is nothing to inspect afterwards; the step passes by returning normally.
  send(plain, makeMessage("price", "", "", "1002"));  // no delegate at all

  auto context = AppContextImpl::initWithMessageDelegate(declining);
  send(context, makeMessage("price", "", "", "1002"));
  EXPECT_TRUE(declining->received.empty());

  auto gone = std::make_shared<RecordingDelegate>();
  context->set_messageDelegate(gone);
  // Made while the delegate is alive, so the service holds a weak pointer that expires later, not
  // an empty one.
  auto control = std::dynamic_pointer_cast<AppControlImpl>(context->queryInterface(7));
  // Context and service hold it weakly, so this releases the last owner.
  gone.reset();
  control->sendMessage(makeMessage("price", "", "", "1002"));  // the delegate went away
  EXPECT_EQ(context->_messageDelegate(), nullptr);
}

// A service copies the delegate when it is made. The old service therefore still reaches the first
// delegate with 1002, while sending through the context makes a new service that reaches the
// second with 1003.
TEST_F(AppContextTest, ControlServiceKeepsTheDelegateItWasMadeWith) {
  auto first = std::make_shared<RecordingDelegate>();
  auto second = std::make_shared<RecordingDelegate>();
  auto context = AppContextImpl::initWithMessageDelegate(first);
  auto control = std::dynamic_pointer_cast<AppControlImpl>(context->queryInterface(7));
  context->set_messageDelegate(second);
  control->sendMessage(makeMessage("", "", "", "1002"));
  send(context, makeMessage("", "", "", "1003"));
  ASSERT_EQ(first->received.size(), 1u);
  ASSERT_EQ(second->received.size(), 1u);
  EXPECT_EQ(second->received[0].msgId, "1003");
}

}  // namespace app_context_impl_test
