#include "quotes/data/_HQDataService_.h"

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <mutex>

#include "VXLib/NETWORK/HttpServiceFactory.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/LoopbackServer.h"
#include "quotes/data/HQDataServiceRecorder.h"
#include "quotes/data/HQTestSupport.h"

// The reply side of the quote service: which request name reaches which
// delegate operation, and the special rules of some kinds. The requests
// themselves are tested end to end against the demo quote server
// (tests/quote_service).
namespace hq_data_service_test {

using Json = nlohmann::json;
using hqtest::HQDataServiceRecorder;

constexpr const char* kNoNetwork = "网络不可用，请检查您的网络！";

// The service asks for replies as text: hands it `reply` written out, or
// no reply for null.
void sendReply(_HQDataService_& service, const Json& reply, const std::string& name, const Json& userInfo) {
  service.httpServiceDataDidBack(reply.is_null() ? Json() : Json(reply.dump()), name, userInfo);
}

class HQDataServiceTest : public ::testing::Test {
 protected:
  void TearDown() override { HttpServiceFactory::killInstance(); }

  // Replies of the pool kinds arrive on the service's queue.
  bool waitForCalls(size_t n) {
    return pf::RunLoop::main().runUntil([&] { return recorder->size() >= n; }, 10.0);
  }

  std::shared_ptr<HQDataServiceRecorder> recorder = std::make_shared<HQDataServiceRecorder>();
  std::shared_ptr<_HQDataService_> service = std::make_shared<_HQDataService_>(recorder);
};

struct Route {
  const char* name;
  const char* operation;
};

TEST_F(HQDataServiceTest, EveryRequestNameReachesItsOwnOperation) {
  const Route routes[] = {
      {"HQMODEL.STOCK_ORDER_DATA", "StkSortData"},
      {"HQMODEL.STOCK_ORDER_DATA_ZF", "StkSortDataZF"},
      {"HQMODEL.STOCK_ORDER_DATA_DF", "StkSortDataDF"},
      {"HQMODEL.STOCK_ORDER_DATA_HS", "StkSortDataHS"},
      {"HQMODEL.STOCK_ORDER_DATA_ZHF", "StkSortDataZHF"},
      {"HQMODEL.STOCK_INFO_DATA", "StksInfoData"},
      {"HQMODEL.K_DATA_DAY", "KData"},
      {"HQMODEL.K_FIVEDATA_TIME", "TFData"},
      {"HQMODEL.K_DATA_WEEK", "KDataWeek"},
      {"HQMODEL.K_DATA_MONTH", "KDataMonth"},
      {"HQMODEL.TIME_DATA", "TimeData"},
      {"HQMODEL_EX_RIGHT", "Ex_rightsData"},
      {"HQMODEL.STOCK_POOL", "PoolData"},
      {"HQMODEL.HKSTOCK_POOL", "PoolData"},
      {"HQMODEL.TRADE_HIS", "TradeHisData"},
      {"HQMODEL.TRADE_INFO", "TradeInfoData"},
      {"HQMODEL.STOCK_BK_BASE", "BkBaseInfoData"},
      {"HQMODEL.STOCK_FINANCE_DATA", "FinanceInfoData"},
      {"HQMODEL.STOCK_BK_INFO", "BkInfoData"},
      {"HQMODEL.STOCK_BK_ORDER_DATA", "BkStkSortData"},
      {"HQMODEL.STOCK_TIME", "Time"},
      {"HQMODEL.STOCK_LIST", "StockListData"},
      {"TYPENATIONALBONDS", "BondListData_21"},
      {"TYPECORPORATE", "BondListData_22"},
      {"TYPECONVERTIBLE", "BondListData_23"},
      {"TYPEBUY_BACK", "BondListData_24"},
      {"HQMODEL.UP_LEADING_PLATE", "UpLeadPlatData"},
      {"PRICEUPSTOCK", "UpStockListData"},
      {"PRICEUPSTOCK_NO", "DownStockListData"},
      {"PRICEUPSTOCK_INFLOWS", "InFlowsListData"},
      {"PRICEUPSTOCK_OUTFLOWS", "OutFlowsListData"},
      {"NEWSHAREDATE", "NewShareDateListData"},
      {"NEWSHAREHQDATA", "NewShareHQListData"},
      {"GETPERSONSTOCKDETAILALL", "All_personDetailAllInfoData"},
      {"GETAVERAGEOF30", "averageOf30"},
      {"NEWSHAREDATE_Detail", "NewShareDateDetail"},
      {"HK_LIST_DATA", "HKlistData"},
      {"HK_STOCK_DETAIL", "All_personDetailAllInfoData"},
  };
  size_t n = 0;
  for (const auto& route : routes) {
    SCOPED_TRACE(route.name);
    sendReply(*service, {{"errorNo", 0}, {"errorInfo", ""}, {"results", Json::array()}}, route.name, {});
    ASSERT_TRUE(waitForCalls(++n));
    EXPECT_EQ(recorder->last().operation, route.operation);
    EXPECT_TRUE(recorder->last().suc);
    // A server error still calls the same operation, with the server's text.
    sendReply(*service, {{"errorNo", 7}, {"errorInfo", "停牌"}, {"results", Json::array()}}, route.name, {});
    ASSERT_TRUE(waitForCalls(++n));
    EXPECT_EQ(recorder->last().operation, route.operation);
    EXPECT_FALSE(recorder->last().suc);
    EXPECT_EQ(recorder->last().errorMsg, "停牌");
  }
}

TEST_F(HQDataServiceTest, ANameItNeverSendsIsIgnored) {
  hqtest::LogCapture log;
  for (const char* name : {"hqmodel.time_data", "HQMODEL.TIME_DATA ", "request_doAutoUpdate", ""}) {
    sendReply(*service, {{"errorNo", 0}, {"results", Json::array({Json::array({570, 1, 1, 1})})}}, name, {});
  }
  EXPECT_EQ(recorder->size(), 0u);
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(HQDataServiceTest, WeekAndMonthTellWhetherTheLastBarIsTheCurrentPeriod) {
  struct Case {
    Json reply;
    bool suc;
    bool isSame;
  };
  const Json noRows = Json::array();
  const Case cases[] = {
      {{{"errorNo", 0}, {"results", noRows}}, true, false},
      {{{"errorNo", 0}, {"results", noRows}, {"same", 1}}, true, true},
      {{{"errorNo", 0}, {"results", noRows}, {"same", "1"}}, true, true},
      {{{"errorNo", 0}, {"results", noRows}, {"same", 0}}, true, false},
      {{{"errorNo", 0}, {"results", noRows}, {"same", nullptr}}, true, false},
      // Without a reply the screens keep merging today into the last bar.
      {nullptr, false, true},
  };
  for (const char* name : {"HQMODEL.K_DATA_WEEK", "HQMODEL.K_DATA_MONTH"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(name) + " " + c.reply.dump());
      sendReply(*service, c.reply, name, {});
      EXPECT_EQ(recorder->last().suc, c.suc);
      EXPECT_EQ(recorder->last().isSame, c.isSame);
    }
  }
  EXPECT_EQ(recorder->last().errorMsg, kNoNetwork);
}

// A failed Hong Kong detail calls back with the failure: without a
// callback the stock screen's pull-down would spin on.
TEST_F(HQDataServiceTest, AFailedHongKongDetailCallsBackWithTheFailure) {
  sendReply(*service, nullptr, "HK_STOCK_DETAIL", {});
  ASSERT_EQ(recorder->size(), 1u);
  EXPECT_EQ(recorder->last().operation, "All_personDetailAllInfoData");
  EXPECT_FALSE(recorder->last().suc);
  EXPECT_EQ(recorder->last().errorMsg, kNoNetwork);
  EXPECT_EQ(recorder->last().count, 0u);

  Json row = {"长和", "00001", 45.5, 46, 45, 45.2, 45.1, 1e8, 2e6, 0.0089, 0.022, 0.4, 45.45, 45.5, 500};
  sendReply(*service, {{"errorNo", 0}, {"results", Json::array({row})}}, "HK_STOCK_DETAIL", {});
  ASSERT_EQ(recorder->size(), 2u);
  EXPECT_TRUE(recorder->last().suc);
  auto beans = recorder->lastData<_HQDataService_delegate::StockInfos>();
  ASSERT_EQ(beans.size(), 1u);
  EXPECT_EQ(beans[0]->market(), "HK");
  EXPECT_EQ(beans[0]->type(), "-2");
  EXPECT_FLOAT_EQ(beans[0]->perHand(), 500);
}

// The 30-day average reports what came back: a failure, or nothing at all,
// is no success.
TEST_F(HQDataServiceTest, TheThirtyDayAverageReportsTheTrueOutcome) {
  struct Case {
    Json reply;
    bool suc;
    std::string error;
    Json data;
  };
  const Case cases[] = {
      {nullptr, false, kNoNetwork, nullptr},
      {{{"errorNo", 0}, {"errorInfo", ""}, {"results", 125000000.5}}, true, "", 125000000.5},
      {{{"errorNo", 0}, {"results", "3200.5"}}, true, "", "3200.5"},
      {{{"errorNo", -1}, {"errorInfo", "证券代码不存在"}, {"results", Json::array()}},
       false,
       "证券代码不存在",
       Json::array()},
      {Json::array({1, 2}), false, "行情数据解析异常!请重试", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    sendReply(*service, c.reply, "GETAVERAGEOF30", {});
    EXPECT_EQ(recorder->last().operation, "averageOf30");
    EXPECT_EQ(recorder->last().suc, c.suc);
    EXPECT_EQ(recorder->last().errorMsg, c.error);
    EXPECT_EQ(recorder->lastData<Json>(), c.data);
  }
}

TEST_F(HQDataServiceTest, RowsOfAFailedReplyAreStillHandedOver) {
  Json bar = Json::array({20260312, 1234, 1300, 1250, 1200, 500000, 98765.5, 1210, 1220, 1230, 1240});
  Json next = bar;
  next[0] = 20260313;
  sendReply(*service, {{"errorNo", 3}, {"errorInfo", "部分数据"}, {"results", Json::array({bar, next})}},
            "HQMODEL.K_DATA_DAY", {});
  EXPECT_FALSE(recorder->last().suc);
  auto bars = recorder->lastData<std::vector<_HQ_stock_his>>();
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0].date, "20260312");
  EXPECT_FLOAT_EQ(bars[0].endPri, 12.5f);
}

TEST_F(HQDataServiceTest, PoolRepliesAreConvertedAndDeliveredOnTheServicesQueue) {
  Json rows = Json::array(
      {Json::array({"浦江银行", "SH", "600000", "PJYH", 0}), Json::array({"长和", nullptr, "00001", "CH"})});
  sendReply(*service, {{"errorNo", 0}, {"results", rows}}, "HQMODEL.STOCK_POOL", {});
  ASSERT_TRUE(waitForCalls(1));
  hqtest::ServiceCall call = recorder->last();
  EXPECT_FALSE(call.onMainThread);
  EXPECT_EQ(call.queueLabel, "hq_price_poll_cache");
  auto pool = recorder->lastData<std::vector<_HQ_stock_base>>();
  ASSERT_EQ(pool.size(), 2u);
  EXPECT_EQ(pool[1].market, "HK");
  EXPECT_EQ(pool[1].type, "-2");
}

// Holds the first pool callback until the test lets it go.
class BlockingRecorder : public HQDataServiceRecorder {
 public:
  void hqDataServiceSucPoolData(bool suc, const std::vector<_HQ_stock_base>& data,
                                const std::string& errorMsg) override {
    {
      std::unique_lock lock(mutex_);
      entered_ = true;
      changed_.notify_all();
      changed_.wait(lock, [&] { return released_; });
    }
    HQDataServiceRecorder::hqDataServiceSucPoolData(suc, data, errorMsg);
  }
  void waitUntilEntered() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return entered_; });
  }
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool entered_ = false;
  bool released_ = false;
};

TEST_F(HQDataServiceTest, CancelAllDropsPoolConversionsNotYetStarted) {
  auto blocking = std::make_shared<BlockingRecorder>();
  service->setDelegate(blocking);
  Json reply = {{"errorNo", 0}, {"results", Json::array()}};
  sendReply(*service, reply, "HQMODEL.STOCK_POOL", {});
  blocking->waitUntilEntered();
  // Barrier tasks run one at a time: this one waits behind the first.
  sendReply(*service, reply, "HQMODEL.STOCK_BK_BASE", {});
  service->cancelAll();
  blocking->release();
  ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return blocking->size() >= 1; }, 10.0));
  service.reset();  // waits for nothing: the queue drops what is left
  EXPECT_EQ(blocking->size(), 1u);
  EXPECT_EQ(blocking->last().operation, "PoolData");
}

TEST_F(HQDataServiceTest, ADelegateThatIsGoneIsNotCalled) {
  int alive = 0;
  struct Counting : _HQDataService_delegate {
    explicit Counting(int& n) : calls(n) {}
    void hqDataServiceSucTimeData(bool, const std::vector<_HQ_stock_time>&, const std::string&) override { ++calls; }
    int& calls;
  };
  auto screen = std::make_shared<Counting>(alive);
  service->setDelegate(screen);
  Json reply = {{"errorNo", 0}, {"results", Json::array({Json::array({570, 10.5, 10.4, 300})})}};
  sendReply(*service, reply, "HQMODEL.TIME_DATA", {});
  EXPECT_EQ(alive, 1);
  screen.reset();
  sendReply(*service, reply, "HQMODEL.TIME_DATA", {});
  sendReply(*service, reply, "HQMODEL.STOCK_BK_BASE", {});
  EXPECT_EQ(alive, 1);
}

// Through the request queue from a loopback server: an error page reads as
// the server's failure, not as "no reply" blamed on the network; one byte
// that is not UTF-8 fails no reply, and a row with "--" for a price stays.
TEST_F(HQDataServiceTest, EachReplyIsToldAsWhatCameAndReadWhereItCan) {
  pf::testing::LoopbackServer server;
  const std::string row = R"(["澄川证券","600008",8.22,8.4,8.1,8.2,8.2,1e8,2e6,"SH","0",0.1,0.0123,0.5])";
  const std::string dashes = R"(["澄川证券","600008","--",8.4,8.1,8.2,8.2,1e8,2e6,"SH","0","--","",0.5])";
  server.on("/error", pf::testing::LoopbackReply::withStatus(500, "<html><h1>500</h1></html>", "text/html"));
  server.on("/page", pf::testing::LoopbackReply::text("<html><body>系统维护中</body></html>", "text/html"));
  server.on("/badbyte",
            pf::testing::LoopbackReply::text(
                R"({"errorNo":0,"results":[[")" + std::string("\xFF") +
                    R"(澄川证券","600008",8.22,8.4,8.1,8.2,8.2,1e8,2e6,"SH","0",0.1,0.0123,0.5],)" + row + "]}",
                "application/json"));
  server.on("/dashes",
            pf::testing::LoopbackReply::text(R"({"errorNo":0,"results":[)" + dashes + "]}", "application/json"));
  // Past the bound: one that announces its length and never sends its
  // body, one sent in chunks without end. Each is refused as it comes and
  // told as the reply it is, not as a network failure.
  server.on("/announced",
            pf::testing::LoopbackReply::text(std::string(HQReplyDocument::kMaxReplyBytes + 1, ' ')).droppedAfter(0));
  // The endless one is of a type the server sends as it is: compressing it
  // on the fly took a busy machine longer than the request's time-out.
  server.on("/endless",
            pf::testing::LoopbackReply::text("[" + row + ",", "application/octet-stream").repeatedEndlessly());
  int deadPort = 0;
  {
    pf::testing::LoopbackServer gone;
    deadPort = gone.port();
  }
  struct Case {
    std::string base;
    bool suc;
    std::string error;
    size_t beans;
  } cases[] = {
      {server.url("/error?"), false, "行情服务器出错(HTTP 500)，请稍后再试", 0},
      {server.url("/page?"), false, "行情数据解析异常!请重试", 0},
      {pf::format("http://127.0.0.1:%d/market/json?", deadPort), false, kNoNetwork, 0},
      {server.url("/badbyte?"), true, "", 2},
      {server.url("/dashes?"), true, "", 1},
      {server.url("/announced?"), false, "行情数据解析异常!请重试", 0},
      {server.url("/endless?"), false, "行情数据解析异常!请重试", 0},
  };
  size_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    service->setHqServer(c.base);
    service->getStocksInfoByStkList("SH:600008");
    ASSERT_TRUE(waitForCalls(++n));
    EXPECT_EQ(recorder->last().operation, "StksInfoData");
    EXPECT_EQ(recorder->last().suc, c.suc);
    EXPECT_EQ(recorder->last().errorMsg, c.error);
    EXPECT_EQ(recorder->last().count, c.beans);
  }
  // The bad byte (read as U+FFFD) and its reply's other rows.
  service->setHqServer(server.url("/badbyte?"));
  service->getStocksInfoByStkList("SH:600008");
  ASSERT_TRUE(waitForCalls(++n));
  auto beans = recorder->lastData<_HQDataService_delegate::StockInfos>();
  ASSERT_EQ(beans.size(), 2u);
  EXPECT_EQ(beans[0]->stkName(), "\xEF\xBF\xBD澄川证券");
  EXPECT_FLOAT_EQ(beans[0]->curPri(), 8.22f);
  EXPECT_EQ(beans[1]->stkName(), "澄川证券");
  // The row with "--" kept, its missing values missing and the others read.
  service->setHqServer(server.url("/dashes?"));
  service->getStocksInfoByStkList("SH:600008");
  ASSERT_TRUE(waitForCalls(++n));
  beans = recorder->lastData<_HQDataService_delegate::StockInfos>();
  ASSERT_EQ(beans.size(), 1u);
  EXPECT_TRUE(std::isnan(beans[0]->curPri()));
  EXPECT_TRUE(std::isnan(beans[0]->change()));
  EXPECT_TRUE(std::isnan(beans[0]->changePer()));
  EXPECT_FLOAT_EQ(beans[0]->highPri(), 8.4f);
}

TEST_F(HQDataServiceTest, AServiceNotOwnedBySharedPointerDropsRequestsWithALogLine) {
  hqtest::LogCapture log;
  _HQDataService_ loose(recorder);
  loose.getTime();
  EXPECT_EQ(HttpServiceFactory::shareInstance()->operationCount(), 0u);
  EXPECT_EQ(log.count("_HQDataService_ is not owned"), 1u);
}

}  // namespace hq_data_service_test
