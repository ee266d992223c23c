/*
 * Drives the witness queue over HTTP, as an application would, and checks both the normal course
 * and scripted failures. The fixture installs a servlet on its own server; call() returns the raw
 * result for tests of broken replies, reply() parses the body and first() picks one value from the
 * first row. The last test starts the whole demo module instead, with its room server.
 */
#include "tools/demo_server/WitnessServlet.h"

#include <gtest/gtest.h>

#include "platform/net/HttpClient.h"
#include "tools/demo_server/DemoEnvironment.h"

namespace witness_servlet_test {

using demo::WitnessScript;
using demo::WitnessServlet;
using Json = nlohmann::json;

class WitnessServletTest : public ::testing::Test {
 protected:
  // The room address is only text here: the fixture starts no room server, and the tests just look
  // for it in "conn_str".
  void SetUp() override { servlet = WitnessServlet::install(server, "127.0.0.1:9100"); }

  pf::HttpResult call(const std::string& query) {
    return pf::HttpClient::shared().sendBlocking(pf::HttpRequest::get(server.baseUrl() + "/servlet/json?" + query));
  }
  Json reply(const std::string& query) {
    auto result = call(query);
    EXPECT_TRUE(result.finished()) << query;
    return Json::parse(result.response.body, nullptr, false);
  }
  std::string first(const std::string& query, const std::string& key) {
    Json r = reply(query);
    if (!r.is_object() || r["results"].empty()) return "<none>";
    return r["results"][0][key];
  }

  demo::DemoHttpServer server{"witness"};
  std::shared_ptr<WitnessServlet> servlet;
};

TEST_F(WitnessServletTest, ACustomerJoinsWaitsThroughThePlacesAndGetsTheRoom) {
  // Before joining there is no queue place to speak of.
  EXPECT_EQ(reply("funcNo=501575&user_id=7")["results"], Json::array());
  // The default script's place is 3, and the join answers how many are ahead: 2.
  EXPECT_EQ(first("funcNo=501570&user_id=7&nick_name=a&org_id=91&level=1&origin=ios", "location"), "2");
  std::vector<std::string> turns, places;
  // Turn polls and place requests are counted apart, so asking both in each round advances each by
  // one.
  for (int poll = 0; poll < 4; ++poll) {
    turns.push_back(first("funcNo=501575&user_id=7", "flag"));
    places.push_back(first("funcNo=501586&user_id=7&org_id=91", "count"));
  }
  EXPECT_EQ(turns, (std::vector<std::string>{"false", "false", "false", "true"}));
  EXPECT_EQ(places, (std::vector<std::string>{"3", "2", "1", "1"}));
  EXPECT_EQ(first("funcNo=501585&user_id=7&user_type=1", "conn_str"), "127.0.0.1:9100:7");
  EXPECT_EQ(reply("funcNo=501596&user_id=7")["error_no"], "0");
  // Leaving ends the place: the next poll is before any join again.
  EXPECT_EQ(reply("funcNo=501575&user_id=7")["results"], Json::array());
}

TEST_F(WitnessServletTest, ScriptsGiveErrorsBadBodiesAndDropsPerCustomer) {
  WitnessScript script;
  script.joinError = "排队人数已满";
  servlet->setScript("8", script);
  Json join = reply("funcNo=501570&user_id=8");
  EXPECT_NE(join["error_no"], "0");
  EXPECT_EQ(join["error_info"], "排队人数已满");
  // Another customer is not touched.
  EXPECT_EQ(reply("funcNo=501570&user_id=9")["error_no"], "0");

  WitnessScript polls;
  // Two polls fail, and with no waiting polls the third is already the turn.
  polls.failingPolls = 2;
  polls.turnAfterPolls = 0;
  polls.serverError = "无可用坐席服务器";
  polls.connStr = "srv:8906";
  servlet->setScript("10", polls);
  reply("funcNo=501570&user_id=10");
  EXPECT_EQ(reply("funcNo=501575&user_id=10")["error_info"], "排队服务繁忙,请稍候");
  EXPECT_EQ(reply("funcNo=501575&user_id=10")["error_info"], "排队服务繁忙,请稍候");
  EXPECT_EQ(first("funcNo=501575&user_id=10", "flag"), "true");
  // The script sets "conn_str" as well, but the server error wins.
  EXPECT_EQ(reply("funcNo=501585&user_id=10")["error_info"], "无可用坐席服务器");

  servlet->queueReply("9", "501586", WitnessScript::Reply::NotJson);
  servlet->queueReply("9", "501586", WitnessScript::Reply::Drop);
  servlet->queueReply("9", "501586", WitnessScript::Reply::Empty);
  // A page that is not JSON is still a finished exchange; only the dropped connection below is
  // not.
  auto notJson = call("funcNo=501586&user_id=9&org_id=91");
  ASSERT_TRUE(notJson.finished());
  EXPECT_TRUE(Json::parse(notJson.response.body, nullptr, false).is_discarded());
  EXPECT_FALSE(call("funcNo=501586&user_id=9&org_id=91").finished());
  EXPECT_EQ(reply("funcNo=501586&user_id=9&org_id=91")["results"], Json::array());
  // The three queued replies did not count as place requests, so the count still starts at 3.
  EXPECT_EQ(first("funcNo=501586&user_id=9&org_id=91", "count"), "3");

  // First a request without a customer, then an unknown function number.
  EXPECT_NE(reply("funcNo=501586")["error_no"], "0");
  EXPECT_NE(reply("funcNo=123456&user_id=9")["error_no"], "0");
}

TEST_F(WitnessServletTest, TheDemoModuleStartsTheQueueAndTheRoomServerTogether) {
  demo::DemoEnvironment environment(1, demo::DemoClock::wall());
  WitnessServlet::start(environment);
  auto* queue = environment.findServer(WitnessServlet::kHost);
  ASSERT_TRUE(queue);
  auto result = pf::HttpClient::shared().sendBlocking(
      pf::HttpRequest::get(queue->baseUrl() + "/servlet/json?funcNo=501585&user_id=42&user_type=1"));
  ASSERT_TRUE(result.finished());
  std::string conn = Json::parse(result.response.body)["results"][0]["conn_str"];
  // The room server's port is chosen by the system, so only the two ends of the text can be
  // checked. Customer 42 never joined: this request does not ask for it.
  ASSERT_TRUE(conn.starts_with("127.0.0.1:"));
  EXPECT_TRUE(conn.ends_with(":42"));
}

}  // namespace witness_servlet_test
