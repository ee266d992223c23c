// The quote request service against the demo quote server on 127.0.0.1:
// the URL and request name of each operation, the operation its reply
// reaches and the beans it brings, the reply cache, the pool queue,
// cancellation, a screen that is gone and the failure paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <set>
#include <stdexcept>
#include <tuple>

#include "VXLib/NETWORK/HttpCache.h"
#include "VXLib/NETWORK/HttpServiceFactory.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HostTable.h"
#include "quotes/data/HQDataServiceRecorder.h"
#include "quotes/data/_HQDataService_.h"
#include "tools/demo_server/DemoEnvironment.h"
#include "tools/demo_server/DemoMarket.h"
#include "tools/demo_server/DemoRandom.h"
#include "tools/demo_server/QuoteServer.h"

namespace quote_service_test {

using Json = nlohmann::json;
using hqtest::HQDataServiceRecorder;
using hqtest::ServiceCall;
using StockInfos = _HQDataService_delegate::StockInfos;
using demo::QuoteServer;

// Expected only when the transfer itself fails. An HTTP 500 and an unreadable body have texts of
// their own.
constexpr const char* kNoNetwork = "网络不可用，请检查您的网络！";
// Monday 2026-03-16 14:05 China time: the afternoon session is running.
const double kMarketTime = *demo::DemoClock::parseChinaTime("2026-03-16 14:05:00");

// The app and the demo servers start at the same moment but on separate clocks. Advancing appClock
// ages the reply cache while the market stays at 14:05, so the expected figures can be taken from
// market at any point of a test.
class QuoteServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A reply cached by an earlier test would be answered without a request and upset the request
    // counts.
    HttpCache::resetInstance();
    appClock = pf::installManualClock(kMarketTime);
    environment = std::make_unique<demo::DemoEnvironment>(7, demo::DemoClock::fixed(kMarketTime));
    // The servers have to be started before they can be looked up below. Loading the host table
    // comes last and routes the app's host names to them.
    QuoteServer::start(*environment);
    market = environment->market();
    quotes = environment->findServer(QuoteServer::kHost);
    servlet = environment->findServer(QuoteServer::kServletHost);
    pf::HostTable::shared().load(environment->hostsValue());
  }
  void TearDown() override {
    // The factory is taken down while the servers still exist, so that no request outlives the
    // server it talks to.
    HttpServiceFactory::killInstance();
    HttpCache::resetInstance();
    pf::HostTable::shared().remove(QuoteServer::kHost);
    pf::HostTable::shared().remove(QuoteServer::kServletHost);
    environment.reset();
  }

  // Returns as soon as at least n replies are in. One reply too many does not fail the wait; tests
  // that care check the exact size afterwards.
  bool waitForCalls(HQDataServiceRecorder& r, size_t n) {
    return pf::RunLoop::main().runUntil([&] { return r.size() >= n; }, 30.0);
  }
  // Zero operations means that no request is running, not that each reply has been handed over.
  // Tests that count replies therefore drain the run loop after this.
  bool waitUntilIdle() {
    return pf::RunLoop::main().runUntil([] { return HttpServiceFactory::shareInstance()->operationCount() == 0; },
                                        30.0);
  }
  // A security the demo universe always has.
  const demo::DemoSecurity& security(const std::string& m, const std::string& code) {
    // A missing security throws, which gtest reports as a failure of the test, instead of leading
    // to a null dereference in a check.
    const demo::DemoSecurity* s = market->find(m, code);
    if (!s) throw std::logic_error("no security " + m + ":" + code);
    return *s;
  }

  std::shared_ptr<pf::ManualClock> appClock;
  std::unique_ptr<demo::DemoEnvironment> environment;
  std::shared_ptr<demo::DemoMarket> market;
  demo::DemoHttpServer* quotes = nullptr;
  demo::DemoHttpServer* servlet = nullptr;
  // Declared ahead of service, whose initializer uses it; members are initialized in order of
  // declaration.
  std::shared_ptr<HQDataServiceRecorder> recorder = std::make_shared<HQDataServiceRecorder>();
  std::shared_ptr<_HQDataService_> service = std::make_shared<_HQDataService_>(recorder);
};

// Expected change in percent, computed as the reply carries it: the ratio is rounded to four
// places first and then scaled in float. A ratio of 0.01237 becomes 0.0124 and then 1.24, where
// scaling the unrounded ratio would give 1.237 and fail the float comparison.
float ratioX100(double ratio) { return static_cast<float>(demo::rnd::roundTo(ratio, 4)) * 100.0f; }

// Compares neighbours only and accepts equal keys: 3, 3, 1 passes as descending, while 1, 3 fails
// at the second element. An empty or one-element list passes too, so callers check the number of
// beans separately.
template <class T, class Key>
bool sortedBy(const std::vector<T>& beans, Key key, bool descending) {
  for (size_t i = 1; i < beans.size(); ++i) {
    if (descending ? key(beans[i]) > key(beans[i - 1]) : key(beans[i]) < key(beans[i - 1])) return false;
  }
  return true;
}

// One row of the table below. requestName is the name the request is cancelled by, operation is
// the name the recorder gives the callback that must answer; the two are independent of each
// other.
struct Operation {
  const char* title;
  const char* requestName;
  std::function<void(_HQDataService_&)> send;
  // Selects the server, the path the fault is set on and the path expected in the request.
  bool onServlet;
  std::string query;  // exactly as the server received it
  const char* operation;
  // Runs after the general checks on the reply. A failed ASSERT inside it leaves only this
  // function, and the loop goes on to the next operation.
  std::function<void(const ServiceCall&)> check;
};

// Each operation is sent twice. The first request is held at the server to find out which name
// cancels it, and the second is answered so that its URL, callback and beans can be checked.
TEST_F(QuoteServiceTest, EveryOperationSendsItsUrlUnderItsNameAndGetsItsBeans) {
  const auto& pufa = security("SH", "600000");
  demo::DemoQuote pufaQuote = market->quote(pufa);
  // The first two Hong Kong codes in market order. The Hong Kong pool must start with the first,
  // and the Hong Kong detail asks for both.
  std::vector<std::string> hk;
  for (const auto& s : market->securities()) {
    if (s.isHongKong() && hk.size() < 2) hk.push_back(s.code);
  }
  // The cast throws if the callback delivered another type, so a wrong bean list fails the test
  // rather than being misread.
  auto stocks = [](const ServiceCall& c) { return std::any_cast<StockInfos>(c.data); };
  auto changePer = [](const std::shared_ptr<_HQ_stock_info>& b) { return b->changePer(); };
  // A subset check: no bean may have a type outside the set, but not each type has to occur, and
  // an empty list passes.
  auto typesIn = [&](const ServiceCall& c, std::set<std::string> types) {
    for (const auto& b : stocks(c)) {
      if (!types.count(b->type())) return false;
    }
    return true;
  };

  // Sends nothing. It only lends its pointer to the cancel call that must leave the first
  // service's request alone.
  auto other = std::make_shared<_HQDataService_>(recorder);
  const std::vector<Operation> operations = {
      {"time line", "HQMODEL.TIME_DATA", [](auto& s) { s.getTimeDataByStk("600000", "SH", 0); }, false,
       "funcno=20001&version=1&stock_code=600000&market=SH&start=0", "TimeData",
       [&](const ServiceCall& c) {
         auto points = std::any_cast<std::vector<_HQ_stock_time>>(c.data);
         auto expected = market->timeLine(pufa);
         // The sizes have to agree before index 100 is read from both lists below.
         ASSERT_EQ(points.size(), expected.size());
         // Minutes count from midnight: 9 * 60 + 30 = 570 for the first point and 14 * 60 + 5 =
         // 845 for the last.
         EXPECT_EQ(points.front().minute, 570);
         EXPECT_EQ(points.back().minute, 845);  // 14:05
         EXPECT_EQ(points.back().date, 20260316);
         EXPECT_FLOAT_EQ(points.back().curPri, static_cast<float>(pufaQuote.price));
         EXPECT_FLOAT_EQ(points[100].avePri, static_cast<float>(expected[100].average));
       }},
      {"day K-line", "HQMODEL.K_DATA_DAY", [](auto& s) { s.getKDateByStk("600000", "SH", 50); }, false,
       "funcno=20004&version=1&stock_code=600000&market=SH&type=day&count=50", "KData",
       [&](const ServiceCall& c) {
         auto bars = std::any_cast<std::vector<_HQ_stock_his>>(c.data);
         // Has to be an ASSERT: the average below starts at size() - 5, which would wrap around on
         // a shorter list.
         ASSERT_EQ(bars.size(), 50u);
         EXPECT_EQ(bars.back().date, "20260313");  // the Friday before
         EXPECT_TRUE(sortedBy(
             bars, [](const _HQ_stock_his& b) { return std::stoi(b.date); }, false));
         float sum = 0;
         // Adds the closes of bars 45 to 49. Their mean must match the MA5 of the last bar, with a
         // tolerance just over 0.01 to leave room for rounding.
         for (size_t i = bars.size() - 5; i < bars.size(); ++i) sum += bars[i].endPri;
         EXPECT_NEAR(bars.back().MA5, sum / 5, 0.011);
         EXPECT_GE(bars.back().highPri, std::max(bars.back().startPri, bars.back().endPri));
         // The last bar is the previous trading day, so its close is what today's quote calls the
         // previous close.
         EXPECT_NEAR(bars.back().endPri, pufaQuote.prevClose, 0.001);
       }},
      {"five days", "HQMODEL.K_FIVEDATA_TIME", [](auto& s) { s.getTimeFDateByStk("600000", "SH"); }, false,
       "funcno=30002&version=1&stock_code=600000&market=SH", "TFData",
       [&](const ServiceCall& c) {
         auto points = std::any_cast<std::vector<_HQ_stock_time>>(c.data);
         // The set drops repeated dates and sorts them, so its size is the number of days and its
         // last element the newest day.
         std::set<int> days;
         for (const auto& p : points) days.insert(p.date);
         EXPECT_EQ(days.size(), 5u);
         EXPECT_EQ(*days.rbegin(), 20260316);
         // A full day is 121 points from 09:30 to 11:30 plus 120 from 13:01 to 15:00, which makes
         // 241. Today has the same 121 and 65 more up to 14:05, which makes 186. Four full days
         // and today give 1150.
         EXPECT_EQ(points.size(), 4 * 241 + 186u);  // 09:30-11:30, 13:01-14:05
         EXPECT_FLOAT_EQ(points.back().lastEndPri, static_cast<float>(pufaQuote.prevClose));
       }},
      {"week K-line", "HQMODEL.K_DATA_WEEK", [](auto& s) { s.getKWeekByStk("600000", "SH", 10); }, false,
       "funcno=20004&version=1&stock_code=600000&market=SH&type=week&count=10", "KDataWeek",
       [&](const ServiceCall& c) {
         EXPECT_EQ(c.count, 10u);
         EXPECT_FALSE(c.isSame);  // on a Monday last week's bar is the last
       }},
      {"month K-line", "HQMODEL.K_DATA_MONTH", [](auto& s) { s.getKMonthByStk("600000", "SH", 12); }, false,
       "funcno=20004&version=1&stock_code=600000&market=SH&type=month&count=12", "KDataMonth",
       [&](const ServiceCall& c) {
         EXPECT_EQ(c.count, 12u);
         // The last bar is dated the 13th, which lies in the same month as today, the 16th. For
         // the week the same date lies in the week before, hence the opposite answer there.
         EXPECT_TRUE(c.isSame);  // March so far
         EXPECT_EQ(std::any_cast<std::vector<_HQ_stock_his>>(c.data).back().date, "20260313");
       }},
      {"ex-rights", "HQMODEL_EX_RIGHT", [](auto& s) { s.getStock_Ex_rightsByStockCode("600000", "SH"); }, false,
       "funcno=30000&version=1&code=600000&market=SH", "Ex_rightsData",
       [&](const ServiceCall& c) {
         auto events = std::any_cast<std::vector<_HQ_stock_Ex_right>>(c.data);
         auto expected = market->exRights(pufa);
         ASSERT_EQ(events.size(), expected.size());
         // Two empty lists would pass the size check, and the first element is read next.
         ASSERT_FALSE(events.empty());
         EXPECT_EQ(events[0].stkEx_time, std::to_string(expected[0].date));
         EXPECT_FLOAT_EQ(events[0].stkDividend, static_cast<float>(expected[0].dividend));
         EXPECT_EQ(events[0].stkCode, "600000");
       }},
      {"ranking", "HQMODEL.STOCK_ORDER_DATA", [](auto& s) { s.getStocksSortBy(1, true, 20, 1, "0:2:9:18"); }, false,
       "funcno=21000&version=1&sort=1&order=0&curPage=1&rowOfPage=20&type=0:2:9:18", "StkSortData",
       [&](const ServiceCall& c) {
         // The flag true goes out as order=0 and brings the highest change first; false goes out
         // as order=1 and brings the lowest first. The row count comes before the page in the call
         // but after it in the URL.
         EXPECT_EQ(c.count, 20u);
         EXPECT_TRUE(sortedBy(stocks(c), changePer, true));
         EXPECT_TRUE(typesIn(c, {"0", "2", "9", "18"}));
       }},
      {"fall ranking", "HQMODEL.STOCK_ORDER_DATA_DF", [](auto& s) { s.getStocksSortByDieFu(99, false, 10, 1, "0:2"); },
       false, "funcno=21000&version=1&sort=1&order=1&curPage=1&rowOfPage=10&type=0:2", "StkSortDataDF",
       [&](const ServiceCall& c) {
         // The 99 given by the caller does not reach the URL, which carries sort=1. The rise
         // ranking treats its 8 the same way.
         EXPECT_EQ(c.count, 10u);
         EXPECT_TRUE(sortedBy(stocks(c), changePer, false));
         // In ascending order the first bean is the deepest fall, so it has to be negative.
         EXPECT_LT(stocks(c).front()->changePer(), 0);
         EXPECT_TRUE(typesIn(c, {"0", "2"}));
       }},
      {"turnover ranking", "HQMODEL.STOCK_ORDER_DATA_HS",
       [](auto& s) { s.getStocksSortByHuanShou(3, true, 5, 1, "0:1:2:9:10:18"); }, false,
       "funcno=21000&version=1&sort=8&order=0&curPage=1&rowOfPage=5&type=0:1:2:9:10:18"
       "&field=22:24:2:10:11:9:12:14:6:23:21:3:1:31:40:8",
       "StkSortDataHS",
       [&](const ServiceCall& c) {
         auto beans = stocks(c);
         // The sort argument 3 is not sent either: this ranking goes out with sort=8. The size is
         // asserted because front() and back() are read next.
         ASSERT_EQ(beans.size(), 5u);
         // With the list in descending order, a last value above 0 and a first value below 1 bound
         // the values in between as well.
         EXPECT_GT(beans.back()->huanshou(), 0);
         EXPECT_LT(beans.front()->huanshou(), 1);  // a fraction
         EXPECT_TRUE(sortedBy(
             beans, [](const auto& b) { return b->huanshou(); }, true));
       }},
      {"amplitude ranking", "HQMODEL.STOCK_ORDER_DATA_ZHF",
       [](auto& s) { s.getStocksSortByZhenFu(0, true, 5, 2, "0:2:9:18"); }, false,
       "funcno=21000&version=1&sort=16&order=0&curPage=2&rowOfPage=5&type=0:2:9:18"
       "&field=22:24:2:10:11:9:12:14:6:23:21:3:16",
       "StkSortDataZHF",
       [&](const ServiceCall& c) {
         // The last two numbers of the call are rows and page, so 5, 2 becomes curPage=2 and
         // rowOfPage=5.
         auto beans = stocks(c);
         ASSERT_EQ(beans.size(), 5u);
         // The amplitude arrives in the change-percent place, in percent.
         for (const auto& b : beans) {
           // Recomputed from the bean's own prices: a high of 10.50, a low of 10.00 and a previous
           // close of 10.00 give 5 percent.
           EXPECT_NEAR(b->changePer(), (b->highPri() - b->lowPri()) / b->lastEndPri() * 100, 0.011);
         }
         EXPECT_TRUE(sortedBy(beans, changePer, true));
       }},
      {"rise ranking", "HQMODEL.STOCK_ORDER_DATA_ZF", [](auto& s) { s.getStocksSortByZhangFu(8, true, 3, 1, "18"); },
       false, "funcno=21000&version=1&sort=1&order=0&curPage=1&rowOfPage=3&type=18", "StkSortDataZF",
       [&](const ServiceCall& c) {
         EXPECT_EQ(c.count, 3u);
         EXPECT_TRUE(typesIn(c, {"18"}));
         EXPECT_TRUE(sortedBy(stocks(c), changePer, true));
       }},
      {"quotes of a list", "HQMODEL.STOCK_INFO_DATA",
       [](auto& s) { s.getStocksInfoByStkList("SH:000001|SZ:399001|SZ:399006"); }, false,
       "funcno=20000&version=1&stock_list=SH:000001%7CSZ:399001%7CSZ:399006&field=22:24:2:10:11:9:12:14:6:23:21:3:1:31",
       "StksInfoData",
       [&](const ServiceCall& c) {
         auto beans = stocks(c);
         // The beans must come back in the order the codes were asked for. In the URL the
         // separator between codes is escaped as %7C while the colon stays as it is.
         ASSERT_EQ(beans.size(), 3u);
         EXPECT_EQ(beans[0]->stkName(), "上证指数");
         EXPECT_EQ(beans[1]->stkName(), "深证成指");
         EXPECT_EQ(beans[2]->stkName(), "创业板指");
         EXPECT_EQ(beans[2]->type(), "15");
         demo::DemoQuote q = market->quote(security("SZ", "399006"));
         EXPECT_FLOAT_EQ(beans[2]->curPri(), static_cast<float>(q.price));
         // The percentage is a rounded ratio times 100, so the expected value has to take the same
         // route through ratioX100().
         EXPECT_FLOAT_EQ(beans[2]->changePer(), ratioX100(q.changeRatio()));
         EXPECT_FLOAT_EQ(beans[2]->lastEndPri(), static_cast<float>(q.prevClose));
       }},
      {"finance", "HQMODEL.STOCK_FINANCE_DATA", [](auto& s) { s.getFinanceInfoByStk("600000", "SH"); }, false,
       "funcno=20008&version=1&stock_list=SH:600000", "FinanceInfoData",
       [&](const ServiceCall& c) {
         auto rows = std::any_cast<std::vector<_HQ_finance>>(c.data);
         ASSERT_EQ(rows.size(), 1u);
         EXPECT_EQ(rows[0].season, 12);  // the annual report season
         EXPECT_FLOAT_EQ(rows[0].zgb, static_cast<float>(pufa.totalShares));
       }},
      {"stock pool", "HQMODEL.STOCK_POOL", [](auto& s) { s.getStockPool(); }, false,
       "funcno=20007&version=1&3&count=-1&q=&type=0:1:2:3:4:5:6:7:8:9:10:11:12:13:14:15:16:17:18:19:20:21:22:23:24:"
       "64:65:66",
       "PoolData",
       [&](const ServiceCall& c) {
         auto pool = std::any_cast<std::vector<_HQ_stock_base>>(c.data);
         // The pool covers the whole demo universe, Hong Kong included, whose entries are checked
         // at its end.
         ASSERT_EQ(pool.size(), market->securities().size());
         auto it = std::find_if(pool.begin(), pool.end(), [](const auto& e) { return e.stkCode == "600000"; });
         // Stops here if the code is absent, because the iterator is dereferenced next.
         ASSERT_NE(it, pool.end());
         EXPECT_EQ(it->pinyin, pufa.pinyin);
         EXPECT_EQ(pool.back().market, "HK");
         EXPECT_EQ(pool.back().type, "-2");
       }},
      {"Hong Kong pool", "HQMODEL.HKSTOCK_POOL", [](auto& s) { s.getHKStockPool(); }, false, "funcno=30008&version=1",
       "PoolData",
       [&](const ServiceCall& c) {
         auto pool = std::any_cast<std::vector<_HQ_stock_base>>(c.data);
         ASSERT_EQ(pool.size(), 49u);  // 45 drawn and 4 the bundle seeds
         // The pool keeps the market's order, so its first entry is the first Hong Kong code found
         // above.
         EXPECT_EQ(pool[0].stkCode, hk[0]);
         EXPECT_EQ(pool[0].market, "HK");
       }},
      {"trade details", "HQMODEL.TRADE_HIS", [](auto& s) { s.getStockTradeHisByCode("600000", "SH", 0); }, false,
       "funcno=20005&version=1&stock_code=600000&market=SH&start=0", "TradeHisData",
       [&](const ServiceCall& c) {
         auto trades = std::any_cast<std::vector<_HQ_trade_his>>(c.data);
         ASSERT_EQ(trades.size(), 40u);
         EXPECT_TRUE(sortedBy(
             trades, [](const _HQ_trade_his& t) { return t.minute; }, false));
         // Trades run from old to new, so the last one belongs to the current minute, 14:05, and
         // must carry the current price.
         EXPECT_EQ(trades.back().minute, 845);
         EXPECT_FLOAT_EQ(trades.back().pri, static_cast<float>(pufaQuote.price));
         for (const auto& t : trades) EXPECT_TRUE(t.flag == "0" || t.flag == "1");
       }},
      {"order book", "HQMODEL.TRADE_INFO", [](auto& s) { s.getstockTradeInfoByCode("600000", "SH"); }, false,
       "funcno=20003&version=1&stock_list=SH:600000", "TradeInfoData",
       [&](const ServiceCall& c) {
         auto books = std::any_cast<std::vector<_HQ_trade_info>>(c.data);
         ASSERT_EQ(books.size(), 1u);
         const auto& b = books[0];
         EXPECT_EQ(b.stkCode, "600000");
         EXPECT_FLOAT_EQ(b.curPri, static_cast<float>(pufaQuote.price));
         // Levels move away from the price in both directions: buy2 < buy1 < sell1 < sell2.
         EXPECT_GT(b.sell1, b.buy1);
         EXPECT_GT(b.sell2, b.sell1);
         EXPECT_LT(b.buy2, b.buy1);
         EXPECT_GT(b.buy5Count, 0);
         EXPECT_EQ(b.pinyin, pufa.pinyin);
       }},
      {"sector table", "HQMODEL.STOCK_BK_BASE", [](auto& s) { s.getBKBase(); }, false, "funcno=20101&version=1",
       "BkBaseInfoData",
       [&](const ServiceCall& c) {
         auto sectors = std::any_cast<std::vector<_HQ_bk_base>>(c.data);
         ASSERT_EQ(sectors.size(), market->sectors().size());
         EXPECT_EQ(sectors[0].bkName, "银行");
         EXPECT_EQ(sectors[0].bkType, "1");
         // A comma in the joined list shows that the sector came with more than one member.
         EXPECT_NE(sectors[0].stkList.find(','), std::string::npos);
       }},
      {"sector quotes", "HQMODEL.STOCK_BK_INFO", [](auto& s) { s.getBKInfoByBK("BK0401|BK0412"); }, false,
       "funcno=20100&version=1&bk_list=BK0401%7CBK0412", "BkInfoData",
       [&](const ServiceCall& c) {
         auto sectors = std::any_cast<std::vector<_HQ_bk_info>>(c.data);
         // Both sectors are asked for in one request, and the second answer must belong to the
         // second code.
         ASSERT_EQ(sectors.size(), 2u);
         EXPECT_EQ(sectors[1].bkCode, "BK0412");
         EXPECT_EQ(sectors[1].bkName, "计算机");
         EXPECT_FALSE(sectors[1].stkName.empty());
       }},
      {"sector members", "HQMODEL.STOCK_BK_ORDER_DATA",
       [](auto& s) { s.getStocksSortByIsDESCOrderRowOfPageForPageForBK(1, true, 10, 1, "BK0412"); }, false,
       "funcno=21100&version=1&sort=1&order=0&curPage=1&rowOfPage=10&bk_code=BK0412", "BkStkSortData",
       [&](const ServiceCall& c) {
         const demo::DemoSector* sector = market->sector("BK0412");
         std::set<std::string> members;
         // A sector keeps its members as indexes into securities(), so they are turned into codes
         // before the beans are looked up.
         for (size_t i : sector->members) members.insert(market->securities()[i].code);
         for (const auto& b : stocks(c)) EXPECT_TRUE(members.count(b->stkCode())) << b->stkCode();
         // A page holds at most the 10 rows asked for; a sector of 7 members would give 7.
         EXPECT_EQ(c.count, std::min<size_t>(10, members.size()));
       }},
      {"server time", "HQMODEL.STOCK_TIME", [](auto& s) { s.getTime(); }, false, "funcno=29999&version=1", "Time",
       [&](const ServiceCall& c) {
         auto rows = std::any_cast<std::vector<_HQ_time>>(c.data);
         ASSERT_EQ(rows.size(), 1u);
         // Date and time both come from the demo servers' fixed clock, so they can be compared as
         // exact strings.
         EXPECT_EQ(rows[0].HQDate, "20260316");
         EXPECT_EQ(rows[0].tranMTime, "20260316140500");
       }},
      {"index members", "HQMODEL.STOCK_LIST", [](auto& s) { s.getOrderStockListWithOrder(1, false, 20, 1, "000016"); },
       false,
       "funcno=21002&version=1&order=1&stockIndex=000016&curPage=1&rowOfPage=20"
       "&field=22:24:2:10:11:9:12:14:6:23:21:3:1&sort=1",
       "StockListData",
       [&](const ServiceCall& c) {
         EXPECT_EQ(c.count, 20u);
         // The index is asked for by its bare code, without a market, and the members that come
         // back must all be Shanghai securities.
         for (const auto& b : stocks(c)) EXPECT_EQ(b->market(), "SH");
         EXPECT_TRUE(sortedBy(stocks(c), changePer, false));
       }},
      {"treasury bonds", "TYPENATIONALBONDS",
       [](auto& s) { s.getPricebondViewWithListOfTypeConvertibleBondsByOrder(1, true, 20, 1); }, false,
       "funcno=30003&version=1&sort=1&order=0&rowOfPage=20&curPage=1&field=22:24:2:10:11:9:12:14:6:23:21:3:1&type=21",
       "BondListData_21",
       [&](const ServiceCall& c) {
         // The four bond operations differ in the URL by their type number, 21 to 24, which also
         // ends the name of the callback. Go by that number and the request name: the method
         // called here has ConvertibleBonds in its name but sends type=21. Twenty rows are asked
         // for and only four exist.
         EXPECT_EQ(c.count, 4u);
         EXPECT_TRUE(typesIn(c, {"6", "14"}));
       }},
      {"corporate bonds", "TYPECORPORATE",
       [](auto& s) { s.getPricebondViewWithListOfTypeNationalDebtByOrder(1, true, 20, 1); }, false,
       "funcno=30003&version=1&sort=1&order=0&rowOfPage=20&curPage=1&field=22:24:2:10:11:9:12:14:6:23:21:3:1&type=22",
       "BondListData_22", [&](const ServiceCall& c) { EXPECT_EQ(c.count, 4u); }},
      {"convertible bonds", "TYPECONVERTIBLE",
       [](auto& s) { s.getPricebondViewWithListOfTypeEnterpriseBondsByOrder(1, false, 2, 1); }, false,
       "funcno=30003&version=1&sort=1&order=1&rowOfPage=2&curPage=1&field=22:24:2:10:11:9:12:14:6:23:21:3:1&type=23",
       "BondListData_23",
       [&](const ServiceCall& c) {
         // Here the page size is the limit: two rows asked for, two returned.
         EXPECT_EQ(c.count, 2u);
         for (const auto& b : stocks(c)) EXPECT_NE(b->stkName().find("转债"), std::string::npos);
       }},
      {"buy-backs", "TYPEBUY_BACK", [](auto& s) { s.getPricebondViewWithListOfTypeBuyBackByOrder(1, true, 20, 1); },
       false,
       "funcno=30003&version=1&sort=1&order=0&rowOfPage=20&curPage=1&field=22:24:2:10:11:9:12:14:6:23:21:3:1&type=24",
       "BondListData_24",
       [&](const ServiceCall& c) {
         EXPECT_EQ(c.count, 4u);
         for (const auto& b : stocks(c)) EXPECT_LT(b->curPri(), 10);  // an interest rate
       }},
      {"leading sectors", "HQMODEL.UP_LEADING_PLATE", [](auto& s) { s.getUpLeadingPlate(1, true, 6, 1); }, false,
       "funcno=30004&version=1&sort=1&order=0&curPage=1&rowOfPage=6&curPage=1"
       "&field=22:24:2:10:11:9:12:14:6:34:35:21:3:1:38:39:40",
       "UpLeadPlatData",
       [&](const ServiceCall& c) {
         auto rows = std::any_cast<std::vector<std::shared_ptr<_HQ_UpLeadingPlat_info>>>(c.data);
         ASSERT_EQ(rows.size(), 6u);
         EXPECT_TRUE(sortedBy(
             rows, [](const auto& r) { return r->upLift(); }, true));
         // The leader is looked up in the market by the codes in the row, so its name and price
         // are checked against the security itself and not just for being present.
         const demo::DemoSecurity* leader = market->find(rows[0]->marketCode(), rows[0]->stockCode());
         ASSERT_NE(leader, nullptr);
         EXPECT_EQ(rows[0]->stockName(), leader->name);
         EXPECT_FLOAT_EQ(rows[0]->stockPrice(), static_cast<float>(market->quote(*leader).price));
       }},
      {"gainers", "PRICEUPSTOCK", [](auto& s) { s.getPriceUpStockPlateByOrder(1, true, 5, 1); }, false,
       "funcno=21000&version=1&sort=1&order=0&rowOfPage=5&curPage=1&field=22:24:2:10:11:9:12:14:6:23:21:3:1"
       "&type=0:2:9:18",
       "UpStockListData",
       [&](const ServiceCall& c) {
         EXPECT_EQ(c.count, 5u);
         EXPECT_TRUE(sortedBy(stocks(c), changePer, true));
         // In descending order the first bean is the strongest gainer, so at least that one has to
         // be above zero.
         EXPECT_GT(stocks(c).front()->changePer(), 0);
       }},
      {"losers", "PRICEUPSTOCK_NO", [](auto& s) { s.getPriceUpStockPlateByOrder_NO(1, false, 5, 1); }, false,
       "funcno=21000&version=1&sort=1&order=1&rowOfPage=5&curPage=1&field=22:24:2:10:11:9:12:14:6:23:21:3:1"
       "&type=0:2:9:18",
       "DownStockListData",
       [&](const ServiceCall& c) {
         EXPECT_EQ(c.count, 5u);
         // The same request as for the gainers except for order=1; the separate request name and
         // callback keep the two lists apart.
         EXPECT_TRUE(sortedBy(stocks(c), changePer, false));
       }},
      {"inflows", "PRICEUPSTOCK_INFLOWS", [](auto& s) { s.getStockInflowsByorder(true, "", true, 10, 1); }, true,
       "funcNo=200401&sortType=0&trading_day=&ioType=1&rowofpage=10&curpage=1", "InFlowsListData",
       [&](const ServiceCall& c) {
         auto rows = std::any_cast<std::vector<std::shared_ptr<_HQ_Flows_info_>>>(c.data);
         ASSERT_EQ(rows.size(), 10u);
         // The rows run from the largest inflow down, so a positive last row means that all ten
         // are inflows.
         EXPECT_GT(rows.back()->flowsMoney(), 0);
         EXPECT_TRUE(sortedBy(
             rows, [](const auto& r) { return r->flowsMoney(); }, true));
         EXPECT_FALSE(rows[0]->stkMarket().empty());
       }},
      {"outflows of a past day", "PRICEUPSTOCK_OUTFLOWS",
       [](auto& s) { s.getStockOutflowsByorder(true, "2026-03-13", false, 10, 1); }, true,
       "funcNo=200401&sortType=0&trading_day=2026-03-13&ioType=0&rowofpage=10&curpage=1", "OutFlowsListData",
       [&](const ServiceCall& c) {
         auto rows = std::any_cast<std::vector<std::shared_ptr<_HQ_Flows_info_>>>(c.data);
         ASSERT_EQ(rows.size(), 10u);
         // Outflows are negative and start with the largest, so the first row lies below the last
         // and the last is still below zero.
         EXPECT_LT(rows[0]->flowsMoney(), rows.back()->flowsMoney());
         EXPECT_LT(rows.back()->flowsMoney(), 0);
         const demo::DemoSecurity* s = market->find(rows[0]->stkMarket(), rows[0]->stkCode());
         ASSERT_NE(s, nullptr);
         // The price must be that of the day asked for, 2026-03-13, and not the current one, so
         // the expected value is taken from the quote of that day.
         EXPECT_FLOAT_EQ(rows[0]->curPri(),
                         static_cast<float>(market->quoteOfDay(*s, market->dayIndexOfDate(20260313)).price));
       }},
      {"new-share calendar", "NEWSHAREDATE", [](auto& s) { s.getNewShareDateData(); }, true, "funcNo=200200",
       "NewShareDateListData",
       [&](const ServiceCall& c) {
         auto rows = std::any_cast<std::vector<std::shared_ptr<_NewShareDate_info_>>>(c.data);
         ASSERT_EQ(rows.size(), market->ipos().size());
         // The calendar starts with a share still to be listed and ends with one that already is.
         EXPECT_EQ(rows[0]->stkFlag(), "0");  // not listed yet
         EXPECT_GT(rows[0]->stkPrice(), 0);
         EXPECT_EQ(rows.back()->stkFlag(), "1");
       }},
      {"new-share quotes", "NEWSHAREHQDATA", [](auto& s) { s.getNewShareHQDataByOrder_NO(1, true, 20, 1); }, false,
       "funcno=30005&version=1&sort=1&order=0&rowOfPage=20&curPage=1&field=22:24:2:10:11:9:12:14:6:23:21:3:1:31:40",
       "NewShareHQListData",
       [&](const ServiceCall& c) {
         auto beans = stocks(c);
         ASSERT_EQ(beans.size(), 6u);
         for (const auto& b : beans) {
           const demo::DemoSecurity* s = market->find(b->market(), b->stkCode());
           ASSERT_NE(s, nullptr);
           // In this list MarketCurPri() carries the issue price. Each of the six shares trades
           // above it.
           EXPECT_FLOAT_EQ(b->MarketCurPri(), static_cast<float>(s->issuePrice));
           EXPECT_GT(b->curPri(), b->MarketCurPri());
         }
       }},
      {"stock detail", "GETPERSONSTOCKDETAILALL", [](auto& s) { s.getAll_PersonStockDetailByStkList("SH:600000"); },
       false,
       "funcno=20000&version=1&stock_list=SH:600000&field=22:24:2:10:11:9:12:14:6:23:21:3:1:31:8:13:32:18:19:27:15:16",
       "All_personDetailAllInfoData",
       [&](const ServiceCall& c) {
         auto beans = stocks(c);
         ASSERT_EQ(beans.size(), 1u);
         const auto& b = beans[0];
         EXPECT_EQ(b->stkName(), pufa.name);
         EXPECT_FLOAT_EQ(b->totalCount(), static_cast<float>(pufaQuote.volume));
         // The inner and outer volume are two parts of one total and have to add up to the day's
         // volume.
         EXPECT_FLOAT_EQ(b->inDisk() + b->outDisk(), static_cast<float>(pufaQuote.volume));
         // The first 100 turns the volume into shares and the second turns the ratio into percent:
         // a volume of 5000 on 10,000,000 floating shares gives 5. The turnover ranking delivers
         // the same getter as a fraction instead.
         EXPECT_NEAR(b->huanshou(), pufaQuote.volume * 100 / pufa.floatShares * 100, 0.006);
         EXPECT_NEAR(b->swingInfo(), (pufaQuote.high - pufaQuote.low) / pufaQuote.prevClose * 100, 0.006);
         EXPECT_NEAR(b->TTM(), pufaQuote.price / pufa.eps, 0.006);
       }},
      {"30-day average", "GETAVERAGEOF30", [](auto& s) { s.get30AverageBystockCode("600000", "SH"); }, false,
       "funcno=30007&version=1&stock_code=600000&market=SH", "averageOf30",
       [&](const ServiceCall& c) {
         EXPECT_TRUE(c.suc);
         // This callback hands over the bare JSON number instead of beans, so it is compared as a
         // double without passing through float.
         EXPECT_DOUBLE_EQ(std::any_cast<Json>(c.data).get<double>(), market->averageVolume30(pufa));
       }},
      {"new-share detail", "NEWSHAREDATE_Detail", [](auto& s) { s.getNewShareDateDetail("301651"); }, true,
       "funcNo=200200&applycodeonline=301651", "NewShareDateDetail",
       [&](const ServiceCall& c) {
         auto rows = std::any_cast<std::vector<std::shared_ptr<_NewShareDate_info_>>>(c.data);
         ASSERT_EQ(rows.size(), 1u);
         EXPECT_EQ(rows[0]->stkCode(), "301651");
         EXPECT_EQ(rows[0]->stkName(), "星光储能");
         EXPECT_EQ(rows[0]->stkDate(), "2026-03-19");
       }},
      {"Hong Kong list", "HK_LIST_DATA", [](auto& s) { s.getHKListDataWithRowOfPage(10, 1, true); }, false,
       "funcno=51000&version=1&sort=1&order=0&curPage=1&rowOfPage=10&field=22:24:2:21:1", "HKlistData",
       [&](const ServiceCall& c) {
         // The arguments are rows, page and direction here, unlike the other rankings, and no sort
         // field is passed: the URL carries sort=1 regardless.
         EXPECT_EQ(c.count, 10u);
         EXPECT_TRUE(typesIn(c, {"-2"}));
         EXPECT_TRUE(sortedBy(stocks(c), changePer, true));
       }},
      {"Hong Kong detail", "HK_STOCK_DETAIL", [&](auto& s) { s.getHKDetailInfo(hk[0] + "|" + hk[1]); }, false,
       "funcno=50000&version=1&stock_list=" + hk[0] + "%7C" + hk[1] + "&field=22:24:2:10:11:9:12:14:6:1:16:3:4:5:41",
       "All_personDetailAllInfoData",
       [&](const ServiceCall& c) {
         auto beans = stocks(c);
         // The reply arrives through the same callback as the stock detail, so only the request
         // name and the URL tell the two apart. The codes are sent without a market prefix.
         ASSERT_EQ(beans.size(), 2u);
         EXPECT_EQ(beans[0]->market(), "HK");
         const auto& s = security("HK", hk[0]);
         EXPECT_FLOAT_EQ(beans[0]->perHand(), static_cast<float>(s.lotSize));
         EXPECT_GT(beans[0]->HKSell1(), beans[0]->HKBuy1());
       }},
  };

  auto factory = HttpServiceFactory::shareInstance();
  // Number of replies expected so far. Only the second send of each operation adds to it; the
  // cancelled one must bring none.
  size_t calls = 0;
  for (const auto& op : operations) {
    SCOPED_TRACE(op.title);
    demo::DemoHttpServer& server = op.onServlet ? *servlet : *quotes;
    // The request name: a request held at the server is cancelled by that
    // name for this service, and by nothing else. The server starts empty so
    // that the wait below sees this operation's request, not the last one's.
    server.clearRequests();
    server.fault(op.onServlet ? QuoteServer::kServletPath : QuoteServer::kPath, demo::DemoFault::hold());
    op.send(*service);
    ASSERT_TRUE(server.waitForRequests(1, 30));
    // Names are compared in full: with a dot added, the name must not match the running request.
    factory->cancelRequestByNameForDataBackService(std::string(op.requestName) + ".", service.get());
    factory->cancelRequestByNameForDataBackService(op.requestName, other.get());
    // Neither the longer name nor the other service may have cancelled anything, so the request is
    // still running.
    ASSERT_EQ(factory->operationCount(), 1u);
    factory->cancelRequestByNameForDataBackService(op.requestName, service.get());
    ASSERT_EQ(factory->operationCount(), 0u);
    // The fault has to go before the second send, or that request would be held as well. Clearing
    // the recorded requests last makes the count of 1 below refer to the second send alone.
    server.clearFaults();
    server.releaseHeld();
    server.clearRequests();

    op.send(*service);
    ASSERT_TRUE(waitForCalls(*recorder, ++calls));
    ASSERT_EQ(server.requestCount(), 1u);
    demo::DemoRequest received = server.lastRequest();
    EXPECT_EQ(received.method, "GET");
    EXPECT_EQ(received.path, op.onServlet ? "/servlet/json" : "/market/json");
    EXPECT_EQ(received.query, op.query);
    ServiceCall call = recorder->last();
    EXPECT_EQ(call.operation, op.operation);
    EXPECT_TRUE(call.suc) << call.errorMsg;
    EXPECT_EQ(call.errorMsg, "");
    op.check(call);
  }
  // One reply for each operation. A cancelled request that still delivered its reply would raise
  // the count.
  EXPECT_EQ(recorder->size(), operations.size());
}

TEST_F(QuoteServiceTest, ACachedReplyIsAnsweredInsideTheCall) {
  service->getTimeDataByStk("600000", "SH", 0);
  service->getTimeFDateByStk("600000", "SH");
  // Both replies have to be in before the clock moves, since only a finished reply can be answered
  // from the cache.
  ASSERT_TRUE(waitForCalls(*recorder, 2));
  ASSERT_EQ(quotes->requestCount(), 2u);

  // Within 60 s both come from the reply cache before the call returns.
  appClock->advance(59);
  service->getTimeDataByStk("600000", "SH", 0);
  // No run loop turn lies between the call and this check, so the reply must have been delivered
  // inside the call.
  EXPECT_EQ(recorder->size(), 3u);
  EXPECT_EQ(recorder->last().operation, "TimeData");
  EXPECT_TRUE(recorder->last().onMainThread);
  service->getTimeFDateByStk("600000", "SH");
  EXPECT_EQ(recorder->size(), 4u);
  EXPECT_EQ(quotes->requestCount(), 2u);

  // The time line is short-lived; the five-day line keeps for a day.
  appClock->advance(2);
  service->getTimeDataByStk("600000", "SH", 0);
  service->getTimeFDateByStk("600000", "SH");
  // 59 + 2 = 61 s have passed. Only the five-day line is answered at once, as the fifth reply; the
  // time line becomes the sixth after a trip to the server.
  EXPECT_EQ(recorder->size(), 5u);
  ASSERT_TRUE(waitForCalls(*recorder, 6));
  EXPECT_EQ(quotes->requestCount(), 3u);
  EXPECT_EQ(quotes->lastRequest().param("funcno"), "20001");
}

// A reply that failed is never answered again from the reply cache: the
// next ask reaches the server, and only a good reply is kept.
TEST_F(QuoteServiceTest, AFailedChartReplyIsNotCachedAndTheNextAskReachesTheServer) {
  struct Case {
    const char* what;
    // The funcno the fault is limited to; requests for other functions are answered normally.
    const char* function;
    demo::DemoFault fault;
    std::function<void(_HQDataService_&)> ask;
    const char* operation;
    const char* errorMsg;
  };
  const Case cases[] = {
      {"error-coded K-line", "20004", demo::DemoFault::errorCode(),
       [](_HQDataService_& s) { s.getKDateByStk("600000", "SH", 60); }, "KData", "系统繁忙，请稍后再试"},
      {"garbled five-day line", "30002", demo::DemoFault::garbage(),
       [](_HQDataService_& s) { s.getTimeFDateByStk("600000", "SH"); }, "TFData", "行情数据解析异常!请重试"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HttpCache::resetInstance();
    quotes->clearRequests();
    // A recorder and a service for each case, so that the reply counts start at zero.
    auto screen = std::make_shared<HQDataServiceRecorder>();
    auto own = std::make_shared<_HQDataService_>(screen);
    // The fault is used up by the first request, so the second ask gets a good reply.
    quotes->fault(QuoteServer::kPath, c.function, c.fault.once());
    c.ask(*own);
    ASSERT_TRUE(waitForCalls(*screen, 1));
    EXPECT_EQ(screen->last().operation, c.operation);
    EXPECT_FALSE(screen->last().suc);
    EXPECT_EQ(screen->last().errorMsg, c.errorMsg);
    EXPECT_EQ(HttpCache::share()->count(), 0u);

    c.ask(*own);
    // Checked before the run loop gets a turn: only a cached reply could have arrived by now.
    EXPECT_EQ(screen->size(), 1u) << "not answered from the cache";
    ASSERT_TRUE(waitForCalls(*screen, 2));
    EXPECT_TRUE(screen->last().suc);
    EXPECT_GT(screen->last().count, 0u);
    c.ask(*own);
    EXPECT_EQ(screen->size(), 3u) << "the good reply is served from the cache";
    EXPECT_TRUE(screen->last().suc);
    // Three asks but two requests: the failed one and the good one. The third ask was answered
    // from the cache.
    EXPECT_EQ(quotes->requestCount(), 2u);
  }
}

TEST_F(QuoteServiceTest, PoolCallbacksArriveOnTheServicesQueue) {
  service->getStockPool();
  service->getBKBase();
  service->getStocksInfoByStkList("SH:000001");
  ASSERT_TRUE(waitForCalls(*recorder, 3));
  // The three replies may arrive in any order, so each is judged by its own operation.
  for (const auto& call : recorder->calls()) {
    SCOPED_TRACE(call.operation);
    bool pool = call.operation == "PoolData" || call.operation == "BkBaseInfoData";
    // The two base tables are delivered on the labelled queue; the quotes come on the main thread,
    // where the label is empty. A delegate taking both kinds has to expect calls from two threads.
    EXPECT_EQ(call.onMainThread, !pool);
    EXPECT_EQ(call.queueLabel, pool ? "hq_price_poll_cache" : "");
    EXPECT_TRUE(call.suc);
  }
}

TEST_F(QuoteServiceTest, CancelAllDropsTheRepliesOfThatService) {
  quotes->fault(QuoteServer::kPath, demo::DemoFault::hold());
  service->getTimeDataByStk("600000", "SH", 0);
  service->getstockTradeInfoByCode("600000", "SH");
  service->getStockPool();
  // Waits until all three requests are at the server, so the cancellation meets requests that are
  // really in flight.
  ASSERT_TRUE(quotes->waitForRequests(3, 30));
  auto other = std::make_shared<HQDataServiceRecorder>();
  auto otherService = std::make_shared<_HQDataService_>(other);
  otherService->getTime();
  ASSERT_TRUE(quotes->waitForRequests(4, 30));

  service->cancelAll();
  EXPECT_EQ(HttpServiceFactory::shareInstance()->operationCount(), 1u);  // the other service's
  // Lifting the fault before the release lets the later getTime() through as well.
  quotes->clearFaults();
  quotes->releaseHeld();
  ASSERT_TRUE(waitForCalls(*other, 1));
  EXPECT_EQ(other->last().operation, "Time");
  // A later request of the same service still works, and is the only reply.
  service->getTime();
  ASSERT_TRUE(waitForCalls(*recorder, 1));
  ASSERT_TRUE(waitUntilIdle());
  // Gives a late reply of a cancelled request its chance to arrive before the count is checked.
  pf::RunLoop::main().drain();
  EXPECT_EQ(recorder->size(), 1u);
  EXPECT_EQ(recorder->last().operation, "Time");
}

TEST_F(QuoteServiceTest, AScreenThatIsGoneIsNotCalled) {
  // Shared with the screen but not owned by it alone, so it can still be read once the screen is
  // gone. It is atomic because the pool callback runs on another queue than the time line.
  auto calls = std::make_shared<std::atomic<int>>(0);
  struct Screen : _HQDataService_delegate {
    explicit Screen(std::shared_ptr<std::atomic<int>> n) : calls(std::move(n)) {}
    void hqDataServiceSucTimeData(bool, const std::vector<_HQ_stock_time>&, const std::string&) override { ++*calls; }
    void hqDataServiceSucPoolData(bool, const std::vector<_HQ_stock_base>&, const std::string&) override { ++*calls; }
    std::shared_ptr<std::atomic<int>> calls;
  };
  auto screen = std::make_shared<Screen>(calls);
  auto own = std::make_shared<_HQDataService_>(screen);
  quotes->fault(QuoteServer::kPath, demo::DemoFault::hold());
  own->getTimeDataByStk("600000", "SH", 0);
  own->getStockPool();
  ASSERT_TRUE(quotes->waitForRequests(2, 30));

  std::weak_ptr<Screen> gone = screen;
  screen.reset();
  own.reset();  // the requests in flight keep the service, not the screen
  // Holds only if neither the service nor a request in flight owns the screen; a strong reference
  // in either would keep it alive and fail here.
  EXPECT_TRUE(gone.expired());
  quotes->releaseHeld();
  // The held replies are let in and handled completely before the zero is trusted; checking
  // earlier would prove nothing.
  ASSERT_TRUE(waitUntilIdle());
  pf::RunLoop::main().drain();
  EXPECT_EQ(calls->load(), 0);
}

// Only a transfer that failed is the network's fault; a server that
// answered with an error status, or with a text that is no JSON, is told so.
TEST_F(QuoteServiceTest, AFailedTransferReportsItsOwnText) {
  const std::tuple<const char*, demo::DemoFault, const char*> faults[] = {
      {"dropped connection", demo::DemoFault::drop(), kNoNetwork},
      {"status 500", demo::DemoFault::serverError(), "行情服务器出错(HTTP 500)，请稍后再试"},
      {"not JSON", demo::DemoFault::notJson(), "行情数据解析异常!请重试"},
  };
  size_t n = 0;
  for (const auto& [title, fault, said] : faults) {
    SCOPED_TRACE(title);
    // Limited to funcno 20000 and not used up by a request. The next round sets its own fault for
    // the same function, and the last one is still in place when getTime() runs.
    quotes->fault(QuoteServer::kPath, "20000", fault);
    service->getStocksInfoByStkList("SH:600000");
    ASSERT_TRUE(waitForCalls(*recorder, ++n));
    EXPECT_EQ(recorder->last().operation, "StksInfoData");
    EXPECT_FALSE(recorder->last().suc);
    EXPECT_EQ(recorder->last().errorMsg, said);
    // A failed reply still reaches the callback of its operation, but with no beans.
    EXPECT_EQ(recorder->last().count, 0u);
  }
  // Faults of one function leave the others alone.
  service->getTime();
  ASSERT_TRUE(waitForCalls(*recorder, ++n));
  EXPECT_TRUE(recorder->last().suc);
}

TEST_F(QuoteServiceTest, AServerErrorReachesTheScreenWithItsText) {
  // An unknown code is answered by the server with an error message of its own, which must reach
  // the screen unchanged instead of a general text.
  service->getKDateByStk("999999", "SH", 50);
  ASSERT_TRUE(waitForCalls(*recorder, 1));
  EXPECT_FALSE(recorder->last().suc);
  EXPECT_EQ(recorder->last().errorMsg, "证券代码不存在");
}

TEST_F(QuoteServiceTest, AK_LineRequestReplacesThePendingOneWhileTheTimeLineIsNotSentTwice) {
  quotes->fault(QuoteServer::kPath, demo::DemoFault::hold());
  service->getKDateByStk("600000", "SH", 50);
  ASSERT_TRUE(quotes->waitForRequests(1, 30));
  // Differs from the pending request only in its count. It takes the place of the first, which had
  // already reached the server.
  service->getKDateByStk("600000", "SH", 100);
  ASSERT_TRUE(quotes->waitForRequests(2, 30));
  service->getTimeDataByStk("600000", "SH", 0);
  service->getTimeDataByStk("600000", "SH", 0);  // the same request still running: dropped
  ASSERT_TRUE(quotes->waitForRequests(3, 30));
  // Three requests were sent: two K-lines and one time line. The first K-line was cancelled and
  // the repeated time line never left, so two are running.
  EXPECT_EQ(HttpServiceFactory::shareInstance()->operationCount(), 2u);

  quotes->clearFaults();
  quotes->releaseHeld();
  ASSERT_TRUE(waitUntilIdle());
  pf::RunLoop::main().drain();
  ASSERT_EQ(recorder->size(), 2u);
  // The two replies may come in either order, and a multiset would still show a duplicate.
  std::multiset<std::string> operations;
  for (const auto& call : recorder->calls()) operations.insert(call.operation);
  EXPECT_EQ(operations, (std::multiset<std::string>{"KData", "TimeData"}));
  for (const auto& call : recorder->calls()) {
    if (call.operation == "KData") {
      // 100 bars show that the surviving reply belongs to the later request, not to the one for
      // 50.
      EXPECT_EQ(call.count, 100u);
    }
  }
  // Still three after everything has finished: the repeated time line was dropped for good, not
  // kept back to be sent later.
  EXPECT_EQ(quotes->requestCount(), 3u);
}

}  // namespace quote_service_test
