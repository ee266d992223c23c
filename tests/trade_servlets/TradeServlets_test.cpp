/*
 * Drives the trade services end to end against demo servers running in the test program. Each test
 * gives a service a delegate, makes a call, waits until the network is idle, and then checks both
 * what reached the delegate and which request the server received. Calls find their server through
 * the shared host table, which the fixture fills from its environment. Login data and device
 * values pass between calls through StorageUtil, so the order of steps inside a test matters.
 */
#include <gtest/gtest.h>

#include "platform/net/HostTable.h"
#include "store/NSMutableDictionaryDataRow.h"
#include "store/StorageUtil.h"
#include "tools/demo_server/CaptchaImage.h"
#include "tools/demo_server/DemoEnvironment.h"
#include "tools/demo_server/FundServlet.h"
#include "tools/demo_server/GGServlet.h"
#include "tools/demo_server/ProductionServlet.h"
#include "tools/demo_server/QuoteServer.h"
#include "tools/demo_server/TradeServlet.h"
#include "tools/demo_server/WeizxServlet.h"
#include "trade/BeanFields.h"
#include "trade/TradeFundService.h"
#include "trade/TradeGGService.h"
#include "trade/TradeRequest.h"
#include "trade/TradeService.h"
#include "trade/TradeStoredItems.h"
#include "trade/TradeTestSupport.h"

namespace trade_servlets_test {

using Json = nlohmann::json;
using tradetest::Call;
using tradetest::RecordingDelegate;

// Holds the servers, the host table entries and the waiting helpers that the tests share. The
// quote server is not among those started here; the test that needs it starts it and loads the
// host table again.
class TradeServletsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto start : {&demo::ProductionServlet::start, &demo::WeizxServlet::start, &demo::TradeServlet::start,
                       &demo::FundServlet::start, &demo::GGServlet::start}) {
      start(environment_);
    }
    // Comes after the loop because the value describes the servers the environment holds at that
    // moment. A server started later stays unknown to the table until it is loaded again.
    pf::HostTable::shared().load(environment_.hostsValue());
  }
  void TearDown() override {
    // Requests are cancelled before the host table is emptied, and both happen while environment_
    // is still alive, since members are destroyed only after TearDown.
    HttpServiceFactory::shareInstance()->cancelAllRequest();
    pf::HostTable::shared().clear();
  }

  // The result of the lookup is dereferenced unchecked, so the host must already have been started
  // in environment_.
  demo::DemoHttpServer &server(const char *host) { return *environment_.findServer(host); }
  // Waits for the outstanding requests, then hands over the recorded calls and leaves the
  // delegate's list empty, so the next take sees only newer ones. A wait that fails marks the test
  // as failed but still returns what was recorded.
  std::vector<Call> take(const std::shared_ptr<RecordingDelegate> &delegate) {
    EXPECT_TRUE(tradetest::waitIdle());
    return std::exchange(delegate->calls, {});
  }
  // For steps that must produce exactly one callback. With none it returns a default Call, so the
  // caller's checks fail normally instead of reading the front of an empty vector; with several it
  // returns the first.
  Call only(const std::shared_ptr<RecordingDelegate> &delegate) {
    auto calls = take(delegate);
    EXPECT_EQ(calls.size(), 1u);
    return calls.empty() ? Call{} : calls.front();
  }

  // The clock stands still at a parsed default time, so answers that depend on the time do not
  // change from run to run.
  demo::DemoEnvironment environment_{
      11, demo::DemoClock::fixed(*demo::DemoClock::parseChinaTime(demo::DemoClock::kDefaultTime))};
};

// The start-up checks as the application delegate answers them: the
// binding state stored as "isActived", and the update alert for a version
// above 6 with a download address.
class StartupDelegate : public TradeServiceDelegate {
 public:
  // Writes only after a successful answer holding an object, so a failed check leaves the earlier
  // stored value in place. An object without a flag stores an empty string.
  void getIsActivedState(bool success, const Message &, const Json &row) override {
    if (success && row.is_object()) StorageUtil::setItemWithKey("isActived", row.value("flag", ""));
  }
  // The address and message are replaced before the early return, so a failure still leaves its
  // message to inspect. alertShown is only ever set, so each check needs a fresh delegate.
  void doAutoUpdate(bool success, const Message &msg, const Json &row) override {
    updateUrl.clear();
    message = msg;
    if (!success || !row.is_object()) return;
    updateUrl = row.value("download_url", "");
    int32_t version = NSMutableDictionaryDataRow::getIntWithKey(row, "versionsn");
    // Both conditions must hold: version 7 with an address raises the alert, while version 6, or 7
    // with an empty address, does not.
    if (version > 6 && !updateUrl.empty()) alertShown = true;
  }
  std::string updateUrl;
  Message message;
  bool alertShown = false;
};

TEST_F(TradeServletsTest, StartUpChecksBindingAndUpdate) {
  StorageUtil::setItemWithKey("phone", "13800138000");
  StorageUtil::setItemWithKey("hardID", "5F3C9A1E-7B2D-4C8A-9E61-0D4B2A7C3F10");
  auto delegate = std::make_shared<StartupDelegate>();
  auto service = TradeService::initWithDelegate(delegate);
  service->getIsActivedState(beanText(StorageUtil::getItemByKey("phone")),
                             beanText(StorageUtil::getItemByKey("hardID")));
  service->doAutoUpdate(6);
  ASSERT_TRUE(tradetest::waitIdle());

  EXPECT_EQ(StorageUtil::getItemByKey("isActived"), "1");
  EXPECT_TRUE(delegate->alertShown);
  EXPECT_EQ(delegate->updateUrl, demo::ProductionServlet::kDownloadUrl);
  auto requests = server(demo::ProductionServlet::kHost).requests();
  ASSERT_EQ(requests.size(), 2u);
  // Both requests were sent before the wait, so their arrival order is not fixed. Sorting by query
  // puts 901910 before 901931, because the fifth digit 1 is less than 3.
  std::sort(requests.begin(), requests.end(),
            [](const demo::DemoRequest &a, const demo::DemoRequest &b) { return a.query < b.query; });
  EXPECT_EQ(requests[0].path, "/servlet/json");
  EXPECT_EQ(requests[0].query, "funcNo=901910&versionsn=6&chancel=2&type=2");
  EXPECT_EQ(requests[1].query,
            "funcNo=901931&phone=13800138000&hardsn="
            "5F3C9A1E-7B2D-4C8A-9E61-0D4B2A7C3F10");
}

TEST_F(TradeServletsTest, StartUpChecksWithoutAStoredPhone) {
  // Stored beforehand so that a failed check which wrote an empty flag would be noticed.
  StorageUtil::setItemWithKey("isActived", "1");
  auto delegate = std::make_shared<StartupDelegate>();
  auto service = TradeService::initWithDelegate(delegate);
  service->getIsActivedState("", "");
  // The update check fails too: no answer at all.
  server(demo::ProductionServlet::kHost).fault("/servlet/json", "901910", demo::DemoFault::notJson());
  service->doAutoUpdate(6);
  ASSERT_TRUE(tradetest::waitIdle());
  EXPECT_EQ(StorageUtil::getItemByKey("isActived"),
            "1");  // a failed check changes nothing
  EXPECT_FALSE(delegate->alertShown);
  EXPECT_EQ(delegate->message, TradeService::kNetworkMessage);
  EXPECT_EQ(server(demo::ProductionServlet::kHost).lastRequest().param("phone"), "");
}

TEST_F(TradeServletsTest, MicroNewsListAndArticle) {
  auto delegate = std::make_shared<RecordingDelegate>();
  auto service = TradeService::initWithDelegate(delegate);
  service->getWeizxList(1, 10);
  Call list = only(delegate);
  ASSERT_TRUE(list.success);
  // A reference into list, which therefore has to outlive the uses of items below.
  const Json &items = list.detail[0]["data"];
  ASSERT_EQ(items.size(), 10u);
  EXPECT_EQ(server(demo::WeizxServlet::kHost).lastRequest().query,
            "funcNo=1000921&curPage=1&numPerPage=10&weixin_pk=gh_5a1f0c9e37b2");

  std::string id = items[1]["id"], title = items[1]["title"];
  service->getWeizxContent(id, title);
  Call article = only(delegate);
  ASSERT_TRUE(article.success);
  EXPECT_EQ(article.detail["title"], title);
  EXPECT_FALSE(article.detail["content"].get<std::string>().empty());
  auto request = server(demo::WeizxServlet::kHost).lastRequest();
  // The title is compared twice: here in its encoded form inside the raw query, and below as the
  // server decoded it. Together they show that the text survives the round trip.
  EXPECT_EQ(request.query, "funcNo=1000922&id=" + id + "&title=" + TradeRequest::value(title));
  EXPECT_EQ(request.param("title"), title);
}

TEST_F(TradeServletsTest, TradingSession) {
  auto delegate = std::make_shared<RecordingDelegate>();
  auto trade = TradeService::initWithDelegate(delegate);
  // This value ends up as the last part of op_station in the positions query below, where
  // 2%7C%20%7C5F3C9A1E decodes to "2| |5F3C9A1E".
  StorageUtil::setItemWithKey("UDID", "5F3C9A1E");

  // Without a session the servlet refuses.
  trade->GetCapitalAccountWithMoneyType("0");
  Call refused = only(delegate);
  EXPECT_FALSE(refused.success);
  EXPECT_EQ(refused.msg, "会话已失效，请重新登录");

  // Log in with the captcha's digits, and keep the session.
  trade->getTicketImg();
  // The digits are computed from the service's own mobileKey instead of being read off the
  // picture, so the same service object asks for the picture and logs in.
  trade->doLoginWithEntrustWay("6", "1", demo::TradeDemoAccount::kFundAccount, demo::TradeDemoAccount::kPassword,
                               demo::captchaDigits(trade->mobileKey()));
  // Expecting a single call here also shows that fetching the captcha picture records no callback
  // of its own.
  Call login = only(delegate);
  ASSERT_TRUE(login.success) << login.msg.value_or("");
  ASSERT_EQ(login.detail["tradeResults"].size(), 2u);
  auto session = TradeLoginResults::initWithCoder(login.detail["tradeResults"][0]);
  ASSERT_TRUE(session);
  // Later requests take their session from this stored entry, including those of the fund and Hong
  // Kong services created further down, which are never logged in themselves.
  TradeStoredItems::saveSession(*session);

  // Empty arguments ask for all holdings. The first one supplies the code, exchange type, account
  // and price for the steps that follow.
  trade->GetSecuritiesPositionsWithStockAccount("", "", "");
  Call positions = only(delegate);
  ASSERT_TRUE(positions.success);
  ASSERT_GE(positions.detail.size(), 3u);
  Json first = positions.detail[0];
  std::string code = first["stock_code"], type = first["exchange_type"], account = first["stock_account"];

  // The positions request of one stock: the account and exchange type go
  // empty, the stock code picks the holding.
  trade->GetSecuritiesPositionsWithStockAccount(account, code, type);
  Call one = only(delegate);
  ASSERT_EQ(one.detail.size(), 1u);
  EXPECT_EQ(one.detail[0]["stock_code"], code);
  auto request = server(demo::TradeServlet::kHost).lastRequest();
  EXPECT_EQ(request.path, "/servlet/trade/json;jsessionid=" + session->jsessionid);
  // The whole query is compared as text, so a change in the order or encoding of the fields fails
  // here as well as a change in a value.
  EXPECT_EQ(request.query,
            "entrust_way=6&branch_no=3101&fund_account=31000012345&cust_code="
            "3100001234"
            "&op_station=2%7C%20%7C5F3C9A1E&password=&sessionid=" +
                session->session_id + "&stock_account=&funcNo=301503&stock_code=" + code + "&exchange_type=");

  // A buy below the market waits; it is listed as cancellable and cancelled.
  double price = std::stod(first["last_price"].get<std::string>());
  // Two per cent under the last price, rounded to whole cents: 10.37 gives 1016.26, which rounds
  // to 1016 and so to 10.16. The same text is later compared with the listed order's price.
  std::string low = demo::tradetext::fixed(std::round(price * 0.98 * 100) / 100);
  trade->DoCommonDelegateWithEntrustBS("1", type, account, code, low, "100");
  Call placed = only(delegate);
  ASSERT_TRUE(placed.success) << placed.msg.value_or("");
  std::string entrustNo = placed.detail["entrust_no"];
  trade->DoCheckDelegateWithEntrustBS();
  Call open = only(delegate);
  // A size of one means the new order is the only open one, so row 0 can be compared with it
  // directly.
  ASSERT_EQ(open.detail.size(), 1u);
  EXPECT_EQ(open.detail[0]["entrust_no"], entrustNo);
  EXPECT_EQ(open.detail[0]["entrust_price"], low);
  trade->DoCancelDelegateWithEntrustNo(entrustNo, "0", type);
  EXPECT_TRUE(only(delegate).success);

  // Funds and Hong Kong connect trade on the same session.
  auto fund = TradeFundService::initWithDelegate(delegate);
  fund->queryFundPositionData("", "");
  Call funds = only(delegate);
  ASSERT_TRUE(funds.success);
  EXPECT_EQ(funds.detail.size(), 2u);
  auto gg = TradeGGService::initWithDelegate(delegate);
  gg->queryGGPosition("", "", "");
  Call hk = only(delegate);
  ASSERT_TRUE(hk.success) << hk.msg.value_or("");
  EXPECT_EQ(hk.detail.size(), 2u);
  // The stock lookup is answered by the servlet and reaches no callback.
  gg->getGGStockList(hk.detail[0]["stock_code"]);
  // Uses take because no callback is expected. It also waits for the request to finish, which the
  // lastRequest check below relies on.
  EXPECT_TRUE(take(delegate).empty());
  EXPECT_EQ(server(demo::GGServlet::kHost).lastRequest().param("funcNo"), "301600");

  // After log-out the stored session is gone, and so are its values.
  StorageUtil::removeItem("userInfo");
  // The same service object is used after the removal, so the empty jsessionid in the path shows
  // that the session is read from storage for the request and not remembered from the login.
  trade->GetCapitalAccountWithMoneyType("0");
  EXPECT_FALSE(only(delegate).success);
  EXPECT_EQ(server(demo::TradeServlet::kHost).lastRequest().path, "/servlet/trade/json;jsessionid=");
}

TEST_F(TradeServletsTest, StockSearchOnTheQuoteServer) {
  demo::QuoteServer::start(environment_);
  // SetUp loaded the table before the quote server existed, so it is loaded again to include that
  // server's address.
  pf::HostTable::shared().load(environment_.hostsValue());
  auto delegate = std::make_shared<RecordingDelegate>();
  auto trade = TradeService::initWithDelegate(delegate);

  // The name search finds the eight banks the trade types allow (the Hong
  // Kong ones are left out), in the pool's order.
  trade->getStockList("银行");
  Call found = only(delegate);
  EXPECT_EQ(found.callback, "tradeGetStockListSuc");
  ASSERT_TRUE(found.success);
  EXPECT_EQ(server(demo::QuoteServer::kHost).lastRequest().param("q"), "银行");
  const std::vector<std::string> codes = {"600000", "600253", "600382", "600786",
                                          "601398", "000001", "000066", "600036"};
  // Stops the test on a different count, because the loop and the fixed indexes 1 and 6 below rely
  // on the rows being there.
  ASSERT_EQ(found.detail.size(), codes.size());
  for (size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(found.detail[i]["DisplayText"], codes[i]);
  EXPECT_EQ(found.detail[1]["DisplaySubText"], "蜀光银行");
  EXPECT_EQ(found.detail[6]["CustomObject"]["market"], "SZ");
  EXPECT_EQ(found.detail[6]["CustomObject"]["stockcode"], "000066");

  // The look-up of a found entry gives its name and type.
  trade->getStockInfo("SZ:000066");
  Call info = only(delegate);
  EXPECT_EQ(info.callback, "tradeGetStockInfo");
  ASSERT_TRUE(info.success);
  EXPECT_EQ(info.detail["stockname"], "辽海银行");
  EXPECT_EQ(info.detail["stkType"], "2");
  EXPECT_FALSE(info.detail["price"].get<std::string>().empty());
}

}  // namespace trade_servlets_test
