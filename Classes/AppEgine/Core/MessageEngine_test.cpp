/*
 * Checks the message bus from registration to delivery with nodes that write down each call as
 * text, so order and module numbers can be compared as plain string lists. Each test starts from a
 * new bus that is not listening and calls startListening itself where posts are to arrive. The
 * fixture collects log lines for the test on registration counts. The last two tests look at the
 * JSON form of a message and at the global notice, without using the bus.
 */
#include "Classes/AppEgine/Core/MessageEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/AppEgine/Core/LocalService.h"
#include "platform/foundation/Log.h"

namespace message_engine_test {

// Records every call as "<operation>:<curModule>/<nextModule>" ("null" for
// a post without an object).
class RecordingNode : public MessageItem {
 public:
  explicit RecordingNode(std::string name) : name_(std::move(name)) {}
  // Each override passes a tag of its own, so a message that reaches the wrong operation shows up
  // as a different string.
  void handleMessageEngine(MessageObject* m) override { record("engine", m); }
  void handleMessageInCurModile(MessageObject* m) override { record("cur", m); }
  void handleMessageOfFirstModule(MessageObject* m) override { record("first", m); }
  void handleMessageOfSecondModule(MessageObject* m) override { record("second", m); }
  void handleMessageOfThirdModule(MessageObject* m) override { record("third", m); }
  void handleMessageOfFourthModule(MessageObject* m) override { record("fourth", m); }
  void handleMessageOfFifthModule(MessageObject* m) override { record("fifth", m); }
  std::vector<std::string> calls;

 private:
  // For node "a" and an engine message 2/-1 this adds "a.engine:2/-1". The numbers are read at
  // once because the object is valid only during the call.
  void record(const char* op, MessageObject* m) {
    calls.push_back(name_ + "." + op + ":" +
                    (m ? std::to_string(m->curModule) + "/" + std::to_string(m->nextModule) : std::string("null")));
  }
  std::string name_;
};

// Implements nothing: every operation is optional.
class SilentNode : public MessageItem {};

// Also fills fields the bus does not read, so the round-trip test has values that differ from the
// defaults.
MessageObject object(int32_t cur, int32_t next) {
  MessageObject m;
  m.curModule = cur;
  m.nextModule = next;
  m.title = "行情";
  m.childModule = "price";
  m.isHtml = true;
  return m;
}

class MessageEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes before the sink is set: ending an old bus logs "endListening", which would
    // otherwise land in this test's list.
    MessageEngine::resetInstance();
    previous_ = pf::setLogSink([this](std::string_view line) { log.emplace_back(line); });
  }
  void TearDown() override {
    // The sink captures this fixture, so the earlier one is put back before the fixture goes away
    // and before the reset below logs its line.
    pf::setLogSink(previous_);
    MessageEngine::resetInstance();
  }
  std::vector<std::string> log;

 private:
  pf::LogSink previous_;
};

TEST_F(MessageEngineTest, RegisteringOnceAndLoggingTheCount) {
  auto bus = MessageEngine::shareInstance();
  EXPECT_EQ(bus, MessageEngine::shareInstance());
  auto a = std::make_shared<RecordingNode>("a");
  auto b = std::make_shared<RecordingNode>("b");
  EXPECT_TRUE(bus->registToController(a));
  EXPECT_FALSE(bus->registToController(a));
  EXPECT_TRUE(bus->registToController(b, "ignored"));
  EXPECT_EQ(bus->messageNodes().size(), 2u);
  bus->unRegistFromController(a);
  bus->unRegistFromController(a);  // absent: nothing changes
  EXPECT_EQ(bus->messageNodes(), std::vector<std::shared_ptr<MessageItem>>{b});
  // Five calls give four lines: the refused second registration logs nothing, while the second
  // removal logs the unchanged count of 1.
  EXPECT_EQ(log,
            (std::vector<std::string>{"新节点注册到消息控制器！保留节点数：1", "新节点注册到消息控制器！保留节点数：2",
                                      "节点移出！存活数：1", "节点移出！存活数：1"}));
}

TEST_F(MessageEngineTest, EngineMessagesReachEveryNodeInOrderUnlessBothModulesAreNone) {
  auto bus = MessageEngine::shareInstance();
  auto a = std::make_shared<RecordingNode>("a");
  auto b = std::make_shared<RecordingNode>("b");
  bus->registToController(a);
  // This node overrides nothing and sits between the other two, so delivery has to pass through
  // the empty default and still reach b.
  bus->registToController(std::make_shared<SilentNode>());
  bus->registToController(b);
  bus->registToController(a);  // once per post all the same

  bus->sendMessage(object(2, -1));  // before listening: nothing
  EXPECT_TRUE(a->calls.empty());

  bus->startListening();
  // Of these three posts only -1/-1 is held back, which leaves two entries for each recording
  // node.
  bus->sendMessage(object(2, -1));
  bus->sendMessage(object(-1, -1));
  bus->sendMessage(object(-1, 3));
  EXPECT_EQ(a->calls, (std::vector<std::string>{"a.engine:2/-1", "a.engine:-1/3"}));
  EXPECT_EQ(b->calls, (std::vector<std::string>{"b.engine:2/-1", "b.engine:-1/3"}));

  bus->endListening();
  // While listening, 2/2 would be delivered, so a count that stays at 2 shows that the observers
  // are gone.
  bus->sendMessage(object(2, 2));
  EXPECT_EQ(a->calls.size(), 2u);
}

TEST_F(MessageEngineTest, HandleMessagesGoByNextModule) {
  auto bus = MessageEngine::shareInstance();
  auto a = std::make_shared<RecordingNode>("a");
  auto b = std::make_shared<RecordingNode>("b");
  bus->registToController(a);
  bus->registToController(b);
  bus->startListening();

  struct Case {
    int32_t cur, next;
    const char* call;  // nullptr: nobody is called
  };
  // Rows with a next module of their own use 9 as the current one. No call belongs to 9, so a bus
  // that went by curModule there would call nobody and fail the row.
  const Case cases[] = {
      {9, 0, "first:9/0"},  {9, 1, "second:9/1"}, {9, 2, "third:9/2"},
      {9, 3, "fourth:9/3"}, {9, 4, "fifth:9/4"},  {3, -1, "fourth:3/3"},  // -1 takes the current module
      {9, 7, nullptr},      {9, 5, nullptr},      {-1, -1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.cur) + "/" + std::to_string(c.next));
    // The same nodes serve the whole table, so the lists are emptied to hold the calls of one row.
    a->calls.clear();
    b->calls.clear();
    MessageObject sent = object(c.cur, c.next);
    bus->sendHandleMessage(sent);
    if (c.call == nullptr) {
      EXPECT_TRUE(a->calls.empty());
    } else {
      // Comparing whole lists demands exactly one call per node, not just the right call among
      // others.
      EXPECT_EQ(a->calls, std::vector<std::string>{std::string("a.") + c.call});
      EXPECT_EQ(b->calls, std::vector<std::string>{std::string("b.") + c.call});
    }
    // For 3/-1 the nodes saw 3/3, yet sent still holds -1, because the bus changed the copy it
    // parsed from JSON.
    EXPECT_EQ(sent.nextModule, c.next);  // the sender's object is its own
  }
}

TEST_F(MessageEngineTest, ListeningTwiceDeliversTwice) {
  auto bus = MessageEngine::shareInstance();
  auto a = std::make_shared<RecordingNode>("a");
  bus->registToController(a);
  bus->startListening();
  bus->startListening();
  // A post is finished before the send returns, so both deliveries of the first message come
  // before those of the second, four entries in all.
  bus->sendMessage(object(1, 2));
  bus->sendHandleMessage(object(1, 1));
  EXPECT_EQ(a->calls, (std::vector<std::string>{"a.engine:1/2", "a.engine:1/2", "a.second:1/1", "a.second:1/1"}));
  bus->endListening();  // removes both registrations
  bus->sendMessage(object(1, 2));
  EXPECT_EQ(a->calls.size(), 4u);
}

TEST_F(MessageEngineTest, PostsWithoutAnObjectReachNodesAsNothing) {
  auto bus = MessageEngine::shareInstance();
  auto a = std::make_shared<RecordingNode>("a");
  bus->registToController(a);
  bus->startListening();
  auto& center = pf::NotificationCenter::defaultCenter();
  // This post has no user info and the next has an object without the expected key; messageIn
  // finds nothing in either. The module numbers then count as 0, so the engine post is not held
  // back and the handle post goes to the first-module call.
  center.post(MessageEngine::kEngineName);
  center.post(MessageEngine::kHandleName, nullptr, {{"other", 1}});
  EXPECT_EQ(a->calls, (std::vector<std::string>{"a.engine:null", "a.first:null"}));
}

TEST_F(MessageEngineTest, NodesStayAliveWhileRegistered) {
  auto bus = MessageEngine::shareInstance();
  auto node = std::make_shared<RecordingNode>("a");
  std::weak_ptr<RecordingNode> weak = node;
  bus->registToController(node);
  // From here the bus holds the only strong pointer to the node.
  node.reset();
  EXPECT_FALSE(weak.expired());
  // The pointer made by lock() lasts until the end of this statement, so the node is destroyed
  // here and the weak pointer has expired on the next line.
  bus->unRegistFromController(weak.lock());
  EXPECT_TRUE(weak.expired());
}

TEST_F(MessageEngineTest, MessageObjectTravelsWhole) {
  MessageObject m = object(4, -1);
  m.needBtn = true;
  m.needTopBackIcon = true;
  // All seven fields differ from their defaults here, so one lost on the way out or back would
  // fall back to its default and break the equality.
  EXPECT_EQ(MessageObject::fromJson(m.toJson()), m);
  // Values of the wrong type count like absent ones: text for curModule and a number for title
  // both give the default.
  EXPECT_EQ(MessageObject::fromJson(nlohmann::json::parse(R"({"curModule": "x", "title": 5})")), MessageObject{});
}

TEST_F(MessageEngineTest, GlobalNoticeIsPostedWithoutSender) {
  std::vector<pf::Notification> seen;
  pf::NotificationCenter::defaultCenter().addObserver(this, LocalService::kNoticeName, nullptr,
                                                      [&](const pf::Notification& n) { seen.push_back(n); });
  LocalService::sendGlobleNotice("您有一条新消息");
  // ASSERT ends the test when nothing arrived, since the lines below index seen[0].
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].object, nullptr);
  EXPECT_EQ(seen[0].userInfo, (nlohmann::json{{"kLocalService_notice_msg", "您有一条新消息"}}));
}

}  // namespace message_engine_test
