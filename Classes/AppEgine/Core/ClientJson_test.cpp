/*
 * Checks the address that getUrl builds, then both requests against a loopback server. The server
 * tests look at three things: the parameters that arrived, the value returned, and whether an
 * alert is showing, since GET and POST differ in how they treat a failed load.
 */
#include "Classes/AppEgine/Core/ClientJson.h"

#include <gtest/gtest.h>

#include "VXLib/NETWORK/Host.h"
#include "platform/testing/LoopbackServer.h"

namespace client_json_test {

// Goes from a plain number, through no dictionary, to names and values that need escaping.
TEST(ClientJsonTest, GetUrlStartsWithTheFixedPairAndEscapesEveryPair) {
  EXPECT_EQ(ClientJson::getUrl(Host("A", 80), "/p", {{"a", 1}}), "http://A:80/p?1=1&a=1");
  // A null dictionary leaves just the fixed pair.
  EXPECT_EQ(ClientJson::getUrl(Host("h", 8080), "/q", nullptr), "http://h:8080/q?1=1");
  // A value carrying "&" or "=" must not add a parameter of its own.
  EXPECT_EQ(ClientJson::getUrl(Host("h", 1), "/q", {{"k y", "v&admin=1"}, {"名", "值"}}),
            "http://h:1/q?1=1&k%20y=v%26admin%3D1&%E5%90%8D=%E5%80%BC");
  // Bytes that are not UTF-8 inside a value written as JSON become
  // replacement characters (U+FFFD, EF BF BD) instead of ending the process.
  EXPECT_EQ(ClientJson::getUrl(Host("h", 1), "/q", {{"k", {{"v", "\xff\xfe"}}}}),
            "http://h:1/q?1=1&k=%7B%22v%22%3A%22%EF%BF%BD%EF%BF%BD%22%7D");
}

// The client is made with make_shared because GET calls weak_from_this for its alert.
class ClientJsonServerTest : public ::testing::Test {
 protected:
  // Alerts are shared across tests, and one left over would spoil the topAlert checks.
  void SetUp() override { pf::AlertView::dismissAllSilently(); }
  void TearDown() override { pf::AlertView::dismissAllSilently(); }
  pf::testing::LoopbackServer server_;
  std::shared_ptr<ClientJson> client_ = std::make_shared<ClientJson>();
};

// A reply that is not JSON gives null without an alert; a connection that cannot be made gives
// null with one.
TEST_F(ClientJsonServerTest, GetAnswersTheParsedReplyAndAlertsOnlyOnAFailedLoad) {
  server_.on("/json", pf::testing::LoopbackReply::text("{\"ok\":1}"));
  server_.on("/text", pf::testing::LoopbackReply::text("not json"));
  Host host("127.0.0.1", server_.port());
  EXPECT_EQ(client_->dictionaryFromServerByGET(host, "/json", {{"q", "a b"}}), nlohmann::json({{"ok", 1}}));
  EXPECT_EQ(server_.lastRequest().param("q"), "a b");
  // The fixed pair "1=1" arrives as a parameter named "1".
  EXPECT_EQ(server_.lastRequest().param("1"), "1");
  EXPECT_TRUE(client_->dictionaryFromServerByGET(host, "/text", nullptr).is_null());
  EXPECT_EQ(pf::AlertView::topAlert(), nullptr);

  // Port 1 stands for a server that does not answer, so the load itself fails.
  EXPECT_TRUE(client_->dictionaryFromServerByGET(Host("127.0.0.1", 1), "/json", nullptr).is_null());
  auto alert = pf::AlertView::topAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "网络异常");
  EXPECT_EQ(alert->message(), "无网络或者远程服务器关闭，请联系客服人员。");
  EXPECT_EQ(alert->numberOfButtons(), 1);
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消");
}

// The same failures as for GET, but no alert may appear.
TEST_F(ClientJsonServerTest, PostSendsTheDictionaryAsJsonContentAndFailsSilently) {
  server_.on("/post", pf::testing::LoopbackReply::text("[1,2]"));
  // The scheme is part of the host here, because POST does not add one.
  Host host("http://127.0.0.1", server_.port());
  EXPECT_EQ(client_->dictionaryFromServerByPOST(host, "/post", {{"a", "x"}}), nlohmann::json({1, 2}));
  EXPECT_EQ(server_.lastRequest().method, "POST");
  EXPECT_EQ(nlohmann::json::parse(server_.lastRequest().param("jsonContent")), nlohmann::json({{"a", "x"}}));
  // Text that is not UTF-8 is sent with replacement characters.
  EXPECT_EQ(client_->dictionaryFromServerByPOST(host, "/post", {{"a", "\xff\xfe"}}), nlohmann::json({1, 2}));
  // Each of the two invalid bytes becomes its own U+FFFD, so two are expected.
  EXPECT_EQ(nlohmann::json::parse(server_.lastRequest().param("jsonContent")), nlohmann::json({{"a", "\uFFFD\uFFFD"}}));
  EXPECT_TRUE(client_->dictionaryFromServerByPOST(Host("http://127.0.0.1", 1), "/post", nullptr).is_null());
  EXPECT_EQ(pf::AlertView::topAlert(), nullptr);
}

}  // namespace client_json_test
