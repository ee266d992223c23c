/*
 * Checks the production servlet on two levels. The first tests call answer() directly with
 * hand-made requests and compare error numbers and rows. The last one starts the servlet in a demo
 * environment and sends it a real HTTP request, which also covers routing, decoding and the
 * recording of the query.
 */
#include "tools/demo_server/ProductionServlet.h"

#include <gtest/gtest.h>

#include "platform/net/HttpClient.h"
#include "tools/demo_server/DemoClock.h"

namespace production_servlet_test {

using namespace demo;
using Json = nlohmann::json;

// Sets no query text, because answer() reads the parameters alone.
DemoRequest request(std::vector<std::pair<std::string, std::string>> params) {
  DemoRequest r;
  r.method = "GET";
  r.path = ProductionServlet::kPath;
  r.params = std::move(params);
  return r;
}

TEST(ProductionServletTest, PhoneBinding) {
  struct Case {
    const char *phone;
    const char *hardsn;
    const char *errorNo;
    const char *flag;  // nullptr: no row
  };
  const Case cases[] = {
      {"13800138000", "A1B2-C3", "0", "1"},  // the demo customer's phone
      {"13912345678", "A1B2-C3", "0", "0"},  // a phone nobody bound
      {"13800138000", "", "0", "0"},         // no device: not bound to it
      {"", "A1B2-C3", "-1", nullptr},       {"1380013800x", "A1B2-C3", "-2", nullptr},
  };
  ProductionServlet servlet;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.phone);
    Json reply = servlet.answer(request({{"funcNo", "901931"}, {"phone", c.phone}, {"hardsn", c.hardsn}}));
    EXPECT_EQ(reply["error_no"], c.errorNo);
    if (c.flag) {
      ASSERT_EQ(reply["results"].size(), 1u);
      EXPECT_EQ(reply["results"][0]["flag"], c.flag);
    } else {
      // A refusal still has an array under results, so clients can loop over it without a check.
      EXPECT_EQ(reply["results"], Json::array());
      EXPECT_FALSE(reply["error_info"].get<std::string>().empty());
    }
  }
}

TEST(ProductionServletTest, UpdateCheckNamesTheLatestVersionAndItsAddress) {
  ProductionServlet servlet;
  Json reply = servlet.answer(request({{"funcNo", "901910"}, {"versionsn", "6"}, {"chancel", "2"}, {"type", "2"}}));
  EXPECT_EQ(reply["error_no"], "0");
  EXPECT_EQ(reply["results"][0]["versionsn"], "7");
  EXPECT_EQ(reply["results"][0]["download_url"], ProductionServlet::kDownloadUrl);

  // Without versionsn the answer is -2 even though the channel is right, since that check comes
  // first. With it, a channel other than 2 gives -3.
  EXPECT_EQ(servlet.answer(request({{"funcNo", "901910"}, {"chancel", "2"}}))["error_no"], "-2");
  EXPECT_EQ(servlet.answer(request({{"funcNo", "901910"}, {"versionsn", "6"}, {"chancel", "1"}}))["error_no"], "-3");
  EXPECT_EQ(servlet.answer(request({{"funcNo", "901999"}}))["error_info"], "不支持的功能号:901999");
}

TEST(ProductionServletTest, ServesItsHostAndRecordsTheQuery) {
  // A fixed clock keeps the environment independent of the day the test runs.
  DemoEnvironment environment(1, DemoClock::fixed(*DemoClock::parseChinaTime(DemoClock::kDefaultTime)));
  ProductionServlet::start(environment);
  DemoHttpServer *server = environment.findServer(ProductionServlet::kHost);
  ASSERT_NE(server, nullptr);
  auto result = pf::HttpClient::shared().sendBlocking(
      pf::HttpRequest::get(server->baseUrl() + "/servlet/json?funcNo=901931&phone=13800138000&hardsn=dev%231"));
  ASSERT_TRUE(result.finished());
  EXPECT_EQ(Json::parse(result.response.body)["results"][0]["flag"], "1");
  // The recorded query stays as sent, still percent-encoded, while the parameter is decoded: %23
  // is the character #, so dev%231 reads as dev#1.
  EXPECT_EQ(server->lastRequest().query, "funcNo=901931&phone=13800138000&hardsn=dev%231");
  EXPECT_EQ(server->lastRequest().param("hardsn"), "dev#1");
}

}  // namespace production_servlet_test
