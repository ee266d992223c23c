// The information service against the demo information servlet on
// 127.0.0.1: the query each operation sends, the callback its reply reaches
// and the beans it brings, paging to the end of a list, an article opened
// from its list row, cancellation and the failure paths.
#include "info/InfoService.h"

#include <gtest/gtest.h>

#include <functional>

#include "VXLib/NETWORK/HttpServiceFactory.h"
#include "info/InfoServiceRecorder.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HostTable.h"
#include "platform/net/UrlEncoding.h"
#include "tools/demo_server/DemoEnvironment.h"
#include "tools/demo_server/DemoMarket.h"
#include "tools/demo_server/InfoServer.h"

namespace info_service_test {

using demo::InfoServer;
using infotest::InfoCall;
using infotest::InfoServiceRecorder;

constexpr const char* kNoNetwork = "网络不给力,请检查手机的网络连接";
// Parsed once at static initialisation and dereferenced without a check, so the text has to stay
// in a form parseChinaTime accepts. The demo clock is fixed at this moment, whatever the day the
// tests run.
const double kNow = *demo::DemoClock::parseChinaTime("2026-03-16 14:05:00");

// Gives each test its own demo environment, with the service under test reporting to a recorder
// that writes into log. Replies are delivered while the main run loop turns, so a test sends a
// request and then waits through waitForCalls or only.
class InfoServiceDemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The factory is a shared instance that outlives a test, so it is dropped here and again in
    // TearDown; no operation carries over from one test to the next.
    HttpServiceFactory::killInstance();
    environment = std::make_unique<demo::DemoEnvironment>(7, demo::DemoClock::fixed(kNow));
    InfoServer::start(*environment);
    // findServer looks the server up by host, so it has to follow InfoServer::start.
    server = environment->findServer(InfoServer::kHost);
    pf::HostTable::shared().load(environment->hostsValue());
    market = environment->market();
    stock = market->find("SH", "600000");
    ASSERT_TRUE(stock && stock->isStock());
  }
  // gtest runs this even when an assertion in SetUp failed, hence the null check. The environment
  // goes last, because server points into it and the held replies have to be released first.
  void TearDown() override {
    if (server) server->releaseHeld();
    HttpServiceFactory::killInstance();
    pf::HostTable::shared().remove(InfoServer::kHost);
    environment.reset();
  }

  // Passes on n calls or more, so a test that needs an exact count must also check the log's size.
  bool waitForCalls(size_t n) {
    return pf::RunLoop::main().runUntil([&] { return log->size() >= n; }, 30.0);
  }
  // The single call a request brought.
  InfoCall only() {
    // EXPECT rather than ASSERT, since ASSERT needs a function returning void. After a timeout the
    // function carries on and returns a default InfoCall instead of reading the front of an empty
    // log.
    EXPECT_TRUE(waitForCalls(1));
    EXPECT_EQ(log->size(), 1u);
    InfoCall call = log->empty() ? InfoCall{} : log->front();
    // Emptied so that the next only() counts from zero. The beans stay in the recorder and can
    // still be checked afterwards.
    log->clear();
    return call;
  }

  std::unique_ptr<demo::DemoEnvironment> environment;
  demo::DemoHttpServer* server = nullptr;
  std::shared_ptr<demo::DemoMarket> market;
  const demo::DemoSecurity* stock = nullptr;
  // Shared with the recorder. Members are initialised in the order they are declared, so log must
  // stay above recorder, and recorder above service.
  std::shared_ptr<std::vector<InfoCall>> log = std::make_shared<std::vector<InfoCall>>();
  std::shared_ptr<InfoServiceRecorder> recorder = std::make_shared<InfoServiceRecorder>(log);
  std::shared_ptr<InfoService> service = InfoService::initWithDelegate(recorder);
};

TEST_F(InfoServiceDemoTest, EachRequestReachesTheServletAndComesBackAsBeans) {
  const std::string name = stock->name;
  const std::string escapedName = pf::percentEncode(name);
  struct Case {
    const char* what;
    std::function<void()> send;
    std::string query;  // exactly as the servlet received it
    const char* callback;
  };
  const Case cases[] = {
      {"news", [&] { service->getNewsInfoListWithCode("600000", name, 1, 20); },
       "funcNo=1002005&type=1&stock_code=600000&stock_name=" + escapedName + "&page=1&pageSize=20", "news"},
      {"notices", [&] { service->getNoticeInfoListWithCode("600000", name, 2, 10); },
       "funcNo=1002005&type=2&stock_code=600000&stock_name=" + escapedName + "&page=2&pageSize=10", "notice"},
      {"comments", [&] { service->getCommentInfoListWithCode("600000", name, 1, 5); },
       "funcNo=1002005&type=3&stock_code=600000&stock_name=" + escapedName + "&page=1&pageSize=5", "comment"},
      {"company", [&] { service->getCompanyAboutByStocCode("600000"); }, "funcNo=1002007&stock_code=600000", "company"},
      {"finance", [&] { service->getFinancialDataByStocCode("600000"); }, "funcNo=1002008&stock_code=600000",
       "finance"},
      {"holders", [&] { service->getHolderStateByStocCode("600000"); }, "funcNo=1002009&stock_code=600000", "holder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Forgets the previous case's request, so the count of 1 below belongs to this case alone.
    server->clearRequests();
    c.send();
    InfoCall call = only();
    EXPECT_EQ(call.callback, c.callback);
    EXPECT_TRUE(call.success);
    EXPECT_EQ(call.message, "");
    ASSERT_EQ(server->requestCount(), 1u);
    demo::DemoRequest r = server->lastRequest();
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.path, "/servlet/json");
    EXPECT_EQ(r.query, c.query);
    // param is compared with the plain name, while the query above holds it percent-encoded. The
    // company, finance and holders queries carry no stock_name, so there the expected value is "".
    EXPECT_EQ(r.param("stock_name"), std::string(c.query).find("stock_name") != std::string::npos ? name : "");
  }
  // The news's first page brings every item there is, more than asked.
  ASSERT_TRUE(recorder->news && recorder->news->size() > 20u);
  EXPECT_TRUE(recorder->news->front().title->find(name) != std::string::npos);
  ASSERT_TRUE(recorder->notices && !recorder->notices->empty());
  EXPECT_FALSE(recorder->notices->front().writer.has_value());  // the servlet sends none
  ASSERT_EQ(recorder->company.size(), 1u);
  EXPECT_EQ(recorder->company[0].chinameabbr, name);
  ASSERT_EQ(recorder->finance.size(), 1u);
  EXPECT_EQ(recorder->finance[0].stock_code, "600000");
  ASSERT_EQ(recorder->holders.size(), 10u);
  EXPECT_EQ(recorder->holders[9].SHNO, "10");
}

TEST_F(InfoServiceDemoTest, PagingToTheEndOfAListEndsInNoList) {
  InfoServer info(market);
  // The 2 is the list type, the same as type=2 in the notices query.
  int total = info.listSize(*stock, 2);
  int seen = 0;
  for (int page = 1;; ++page) {
    service->getNoticeInfoListWithCode("600000", stock->name, page, 7);
    InfoCall call = only();
    ASSERT_TRUE(call.success);
    // The end is a successful reply without a list, not an empty list or an error. If 16 notices
    // came in full pages of 7, the pages would bring 7, 7 and 2, and the fourth would stop the
    // loop with seen at 16.
    if (!call.rows) break;
    seen += static_cast<int>(*call.rows);
    // Keeps a servlet that never ends its list from looping for ever: rows on page 21 fail the
    // test.
    ASSERT_LE(page, 20);
  }
  EXPECT_EQ(seen, total);
}

TEST_F(InfoServiceDemoTest, AnArticleOpensFromItsListRow) {
  service->getCommentInfoListWithCode("600000", stock->name, 1, 3);
  // Checked before at(1) below, which needs at least two rows.
  ASSERT_EQ(only().rows, 3u);
  std::string guid = *recorder->comments->at(1).guid;

  service->getInfoDetailBytitleId(guid);
  InfoCall call = only();
  EXPECT_EQ(call.callback, "detail");
  EXPECT_TRUE(call.success);
  ASSERT_EQ(recorder->detail.size(), 1u);
  EXPECT_TRUE(recorder->detail[0].content->starts_with("<p>"));
  EXPECT_EQ(server->lastRequest().query, "funcNo=1002006&id=" + guid);

  // An article the servlet does not have: its error, no text.
  service->getInfoDetailBytitleId("P600000-1");
  call = only();
  EXPECT_FALSE(call.success);
  EXPECT_EQ(call.message, "资讯不存在或已删除");
  // rows is optional and an unset one does not equal 0, so this asks for an empty list, not a
  // missing one.
  EXPECT_EQ(call.rows, 0u);
}

TEST_F(InfoServiceDemoTest, ServerFaultsGiveTheNetworkFailureText) {
  struct Case {
    const char* what;
    demo::DemoFault fault;
  };
  const Case cases[] = {{"not JSON", demo::DemoFault::notJson()},
                        {"server error", demo::DemoFault::serverError()},
                        {"dropped connection", demo::DemoFault::drop()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server->clearFaults();
    // Faults are set by path and function number: 1002005 is the news list, 1002009 the holders.
    server->fault(InfoServer::kPath, "1002005", c.fault);
    server->fault(InfoServer::kPath, "1002009", c.fault);
    service->getNewsInfoListWithCode("600000", stock->name, 1, 20);
    service->getHolderStateByStocCode("600000");
    ASSERT_TRUE(waitForCalls(2));
    // Both requests are under way together, so the calls are told apart by callback name and not
    // by order. On failure the news brings no list at all, the holders an empty one.
    for (const InfoCall& call : *log) {
      SCOPED_TRACE(call.callback);
      EXPECT_FALSE(call.success);
      EXPECT_EQ(call.message, kNoNetwork);
      if (call.callback == "news") {
        EXPECT_FALSE(call.rows.has_value());
      } else {
        EXPECT_EQ(call.rows, 0u);
      }
    }
    // Without this the next case's waitForCalls(2) would be met at once by the old calls.
    log->clear();
  }
  // The servlet's own refusal is no network failure.
  server->clearFaults();
  service->getCompanyAboutByStocCode("999999");
  InfoCall call = only();
  EXPECT_FALSE(call.success);
  EXPECT_EQ(call.message, "未找到证券代码999999的资料");
}

TEST_F(InfoServiceDemoTest, CancelAllDropsAHeldReply) {
  server->fault(InfoServer::kPath, "1002009", demo::DemoFault::hold());
  service->getHolderStateByStocCode("600000");
  // The request must have reached the server before cancelAll, or no held reply would exist to
  // drop.
  ASSERT_TRUE(server->waitForRequests(1, 30.0));
  service->cancelAll();
  server->releaseHeld();
  server->clearFaults();

  // A later request comes back; the cancelled one never does.
  service->getFinancialDataByStocCode("600000");
  ASSERT_TRUE(waitForCalls(1));
  // Runs what is still queued on the loop, so that a late holder callback would be in the log
  // before its size is checked.
  pf::RunLoop::main().drain();
  ASSERT_EQ(log->size(), 1u);
  EXPECT_EQ(log->front().callback, "finance");
  EXPECT_EQ(HttpServiceFactory::shareInstance()->operationCount(), 0u);
}

}  // namespace info_service_test
