/*
 * Runs the trade service against loopback servers and checks what its delegate hears. Tests using
 * the fixture register canned replies by host and path, call a request method, then wait for the
 * shared request queue to go idle and read the recorded callbacks. The wait has to come before
 * reading, because replies arrive asynchronously. The remaining tests need no server: they cover
 * the random numbers, how services may be constructed and how the function number is read from an
 * address.
 */
#include "trade/TradeService.h"

#include <gtest/gtest.h>

#include "store/StorageUtil.h"
#include "trade/TradeFundService.h"
#include "trade/TradeGGService.h"
#include "trade/TradeRequest.h"
#include "trade/TradeStoredItems.h"
#include "trade/TradeTestSupport.h"

namespace trade_service_test {

using Json = nlohmann::json;
using pf::testing::LoopbackReply;
using pf::testing::LoopbackServer;
using tradetest::Call;
using tradetest::RecordingDelegate;
using tradetest::TradeHosts;

// Spelled out again rather than taken from TradeService::kNetworkMessage, so a change to the text
// users see fails these tests.
constexpr const char* kNetwork = "当前网络较差，请检查您的网络稍后再试！";
// The trade servlet's path without a stored session.
constexpr const char* kTradePath = "/servlet/trade/json;jsessionid=";

LoopbackReply json(const std::string& body) { return LoopbackReply::text(body, "application/json;charset=UTF-8"); }

// The members are destroyed in reverse order: the service goes first, then the delegate, and the
// hosts last, so the servers outlast the service that sends to them.
class TradeServiceTest : public testing::Test {
 protected:
  // The service receives only a weak reference, so delegate_ must stay set for as long as a test
  // expects callbacks.
  void SetUp() override { service_ = TradeService::initWithDelegate(delegate_); }
  // The request queue is shared by the whole process; what a test leaves pending is cancelled here
  // so that it cannot run into the next test.
  void TearDown() override { HttpServiceFactory::shareInstance()->cancelAllRequest(); }

  // The callbacks that arrived since the last look.
  std::vector<Call> take() {
    // Not an ASSERT, which can only be used in a function returning void.
    EXPECT_TRUE(tradetest::waitIdle());
    // The exchange empties the record, so a later look sees only callbacks that came after this
    // one.
    return std::exchange(delegate_->calls, {});
  }
  // Takes the callbacks and expects exactly one. With none it returns an empty Call, because
  // front() on an empty vector is undefined; the test then goes on to report its other mismatches.
  Call only() {
    auto calls = take();
    EXPECT_EQ(calls.size(), 1u);
    return calls.empty() ? Call{} : calls.front();
  }

  TradeHosts hosts_;
  std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
  std::shared_ptr<TradeService> service_;
};

// One reply body, as each detail shape of the dispatcher delivers it.
struct EnvelopeCase {
  const char* what;
  LoopbackReply reply;
  bool success;
  std::optional<std::string> msg;
  // Null both on failure and on success without rows; only the success flag tells these apart.
  Json firstRow;   // getIsActivedState
  // Null on failure but [] on success without rows, unlike firstRow.
  Json rows;       // getWeizxList
  Json positions;  // stock codes of tradeSecuritiesPositionsQuerySuc; null for nothing
};

// Sends the same body to a request of each detail shape: first row, unconverted rows and converted
// list. The success test is strict: the number 0 and the text "00" both fail. A "results" that is
// an object rather than a list counts as no rows, so {"flag":"1"} gives success with a null first
// row and an empty list.
TEST_F(TradeServiceTest, DispatcherReadsTheEnvelope) {
  const Json row = {{"flag", "1"}, {"stock_code", "600000"}};
  const std::vector<EnvelopeCase> cases = {
      {"error_no \"0\"", json(R"({"error_no":"0","error_info":"","results":[{"flag":"1","stock_code":"600000"}]})"),
       true, "", row, Json::array({row}), Json::array({"600000"})},
      {"error_no 0 (a number)", json(R"({"error_no":0,"error_info":"ok","results":[{"flag":"1"}]})"), false, "ok",
       nullptr, nullptr, nullptr},
      {"error_no \"00\"", json(R"({"error_no":"00","results":[{"flag":"1"}]})"), false, kNetwork, nullptr, nullptr,
       nullptr},
      {"error_no missing", json(R"({"error_info":"会话超时","results":[{"flag":"1"}]})"), false, "会话超时", nullptr,
       nullptr, nullptr},
      {"error_no missing, no info", json(R"({"results":[]})"), false, kNetwork, nullptr, nullptr, nullptr},
      {"server error", json(R"({"error_no":"-999","error_info":"系统繁忙"})"), false, "系统繁忙", nullptr, nullptr,
       nullptr},
      {"results an object", json(R"({"error_no":"0","results":{"flag":"1"}})"), true, std::nullopt, nullptr,
       Json::array(), Json::array()},
      {"results missing", json(R"({"error_no":"0","error_info":"无数据"})"), true, "无数据", nullptr, Json::array(),
       Json::array()},
      {"results empty", json(R"({"error_no":"0","results":[]})"), true, std::nullopt, nullptr, Json::array(),
       Json::array()},
      {"no reply", LoopbackReply::text("").droppedAfter(0), false, kNetwork, nullptr, nullptr, nullptr},
      {"not JSON", LoopbackReply::withStatus(502, "<html>Bad Gateway</html>", "text/html"), false, kNetwork, nullptr,
       nullptr, nullptr},
      {"a JSON list", json(R"([{"error_no":"0"}])"), false, kNetwork, nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Three hosts are set because the three requests below go to different servers.
    hosts_.mobile.on("/servlet/json", c.reply);
    hosts_.weixin.on("/servlet/json", c.reply);
    hosts_.trade.on(kTradePath, c.reply);
    service_->getIsActivedState("13800138000", "HW1");
    service_->getWeizxList(1, 10);
    service_->GetSecuritiesPositionsWithStockAccount("", "600000", "");
    // Waiting here also lets the next round send the same three requests again, since a request
    // equal to one still running is dropped.
    auto calls = take();
    ASSERT_EQ(calls.size(), 3u);
    for (const auto& call : calls) {
      SCOPED_TRACE(call.callback);
      EXPECT_EQ(call.success, c.success);
      EXPECT_EQ(call.msg, c.msg);
      if (call.callback == "getIsActivedState") {
        EXPECT_EQ(call.detail, c.firstRow);
      } else if (call.callback == "getWeizxList") {
        EXPECT_EQ(call.detail, c.rows);
      } else {
        // A missing detail stays null and an empty one becomes [], so the comparison separates a
        // failure from a success without rows.
        Json codes = call.detail.is_null() ? Json() : Json::array();
        for (const auto& bean : call.detail.is_null() ? Json::array() : call.detail)
          codes.push_back(bean["stock_code"]);
        EXPECT_EQ(codes, c.positions);
      }
    }
  }
}

TEST_F(TradeServiceTest, ConvertedRowsReachTheirCallbacks) {
  // These requests share one path, so the handler tells them apart by funcNo; any number not named
  // here gets the two entrust rows at the end.
  hosts_.trade.on(kTradePath, [](const pf::testing::RecordedRequest& r) {
    std::string funcNo = r.param("funcNo");
    if (funcNo == "301514") return json(R"({"error_no":"0","results":[{"stock_code":"600000","price_step":"0.01"}]})");
    if (funcNo == "301505") {
      return json(R"({"error_no":"0","results":[{"business_date":"20240105","occur_balance":"-1000.00"},
                                                {"business_date":"20240108","occur_balance":"500.00"}]})");
    }
    if (funcNo == "300202") return json(R"({"error_no":"0","results":[]})");
    return json(R"({"error_no":"0","results":[{"entrust_no":"E1"},{"entrust_no":"E2"}]})");
  });
  service_->GetMaxBuyQuantityWithEntrustBS("1", "600000", "10.00");
  service_->getFundsFlowWithMoneyType("0", "20240101", "20240131");
  service_->transferSubmit("ICBC", "0", "1", "100", "1", "2", "3");
  service_->queryStockTodayTrust("1");
  std::map<std::string, Call> calls;
  // Keyed by callback name, so the checks do not depend on the order of the replies. Indexing an
  // absent name would insert an empty Call, so only count() shows that a callback really came.
  for (auto& call : take()) calls[call.callback] = call;

  EXPECT_EQ(calls["tradeMaxBuyQuantitySuc"].detail["price_step"], "0.01");
  // The funds flow is answered, with its rows converted.
  ASSERT_TRUE(calls.count("tradeFundsFlowSuc"));
  EXPECT_EQ(calls["tradeFundsFlowSuc"].detail.size(), 2u);
  EXPECT_EQ(calls["tradeFundsFlowSuc"].detail[0]["occur_balance"], "-1000.00");
  // A first-row shape without rows: success and no detail.
  EXPECT_TRUE(calls["tradeTransferSubmit"].success);
  EXPECT_TRUE(calls["tradeTransferSubmit"].detail.is_null());
  EXPECT_EQ(calls["tradeQueryStockTodayTrust"].detail[1]["entrust_no"], "E2");
}

// The login reads its rows from DataSet, DataSet1 and DataSet2, not from "results": the first
// reply has an empty "results" and still delivers one login record.
TEST_F(TradeServiceTest, TradeLoginDeliversThreeDetails) {
  hosts_.trade.on("/servlet/json", json(R"({"error_no":"0","results":[],
      "DataSet":[{"cust_code":"C9","jsessionid":"J9","market_val":"must not be read"}],
      "DataSet1":[{"asset":"1"}],"DataSet2":[{"info":"2"}]})"));
  service_->doLoginWithEntrustWay("6", "1", "600123", "pwd", "t1");
  Call call = only();
  EXPECT_TRUE(call.success);
  ASSERT_EQ(call.detail["tradeResults"].size(), 1u);
  EXPECT_EQ(call.detail["tradeResults"][0]["cust_code"], "C9");
  // The server sent this field, but the login conversion does not take it over, so the record
  // keeps an empty text.
  EXPECT_EQ(call.detail["tradeResults"][0]["market_val"], "");
  EXPECT_EQ(call.detail["assetResults"], Json::parse(R"([{"asset":"1"}])"));
  EXPECT_EQ(call.detail["custInfoResults"], Json::parse(R"([{"info":"2"}])"));

  // On success without data sets the converted list is empty while the unconverted asset detail is
  // null, so an owner has to handle both forms.
  hosts_.trade.on("/servlet/json", json(R"({"error_no":"0"})"));
  service_->doLoginWithEntrustWay("6", "1", "600123", "pwd", "t2");
  call = only();
  EXPECT_EQ(call.detail["tradeResults"], Json::array());
  EXPECT_TRUE(call.detail["assetResults"].is_null());

  // The rows sent along with a failure must not reach the owner.
  hosts_.trade.on("/servlet/json", json(R"({"error_no":"-1","error_info":"密码错误","DataSet":[{"cust_code":"C9"}]})"));
  service_->doLoginWithEntrustWay("6", "1", "600123", "pwd", "t3");
  call = only();
  EXPECT_FALSE(call.success);
  EXPECT_EQ(call.msg, "密码错误");
  EXPECT_TRUE(call.detail["tradeResults"].is_null());
}

// A successful reply without rows gives null here, whereas getWeizxList gives []. An owner must
// check for null before it reads the rows.
TEST_F(TradeServiceTest, SignedContractsAreNothingWhenEmpty) {
  hosts_.trade.on("/servlet/json;jsessionid=", json(R"({"error_no":"0","results":[]})"));
  service_->tradeQuerySignContractList("A1");
  EXPECT_TRUE(only().detail.is_null());
  hosts_.trade.on("/servlet/json;jsessionid=", json(R"({"error_no":"0","results":[{"c":"1"},{"c":"2"}]})"));
  service_->tradeQuerySignContractList("A2");
  EXPECT_EQ(only().detail, Json::parse(R"([{"c":"1"},{"c":"2"}])"));
}

TEST_F(TradeServiceTest, KeyIsStoredOnlyFromASuccessfulReply) {
  // Puts an earlier key in place, so the check below can tell a kept value from one that was
  // overwritten.
  StorageUtil::setItemWithKey("trade_key_modulus", "OLD");
  // The key request has no session suffix, so its reply is registered under the bare path and not
  // under kTradePath.
  hosts_.trade.on("/servlet/trade/json",
                  json(R"({"error_no":"1","results":[{"modulus":"NEW","publicExponent":"3"}]})"));
  service_->getKey();
  // A refused key request makes no callback at all, not even one with success false.
  EXPECT_TRUE(take().empty());
  EXPECT_EQ(StorageUtil::getItemByKey("trade_key_modulus"), "OLD");

  hosts_.trade.on("/servlet/trade/json",
                  json(R"({"error_no":"0","results":[{"modulus":"C0FFEE","publicExponent":""}]})"));
  service_->getKey();
  Call call = only();
  EXPECT_EQ(call.callback, "tradeKey");
  EXPECT_TRUE(call.success);
  EXPECT_EQ(StorageUtil::getItemByKey("trade_key_modulus"), "C0FFEE");
  EXPECT_TRUE(StorageUtil::getItemByKey("trade_key_public_exponent").is_null());  // an empty text is not stored

  // The Hong Kong connect dispatcher does not know the key request.
  StorageUtil::removeItem("trade_key_modulus");
  // It shares the delegate, and the server still answers with a good key, so the silence can only
  // come from this service's own handling of the reply.
  auto gg = TradeGGService::initWithDelegate(delegate_);
  gg->getKey();
  EXPECT_TRUE(take().empty());
  EXPECT_TRUE(StorageUtil::getItemByKey("trade_key_modulus").is_null());
}

// The quote server has its own envelope, "errorNo" and "errorInfo", with looser rules than the
// trade one. A missing errorNo counts as success, where a missing error_no is a failure. A failure
// without errorInfo carries no message, where the trade envelope fills in the network text; here
// only a lost reply gets that text.
TEST_F(TradeServiceTest, StockSearchesReadTheQuoteEnvelope) {
  struct QuoteCase {
    const char* what;
    LoopbackReply reply;
    bool success;
    std::optional<std::string> msg;
    size_t entries;
  };
  const std::vector<QuoteCase> cases = {
      {"errorNo 0", json(R"({"errorNo":0,"errorInfo":"查询成功","results":[["浦发银行","SH","600000"],
          ["平安银行","SZ","000001"],["万科A","SZ","000002"]]})"),
       true, "查询成功", 3},
      {"errorNo missing", json(R"({"results":[["浦发银行","SH","600000"]]})"), true, std::nullopt, 1},
      {"errorNo -1", json(R"({"errorNo":-1,"errorInfo":"无此股票","results":[]})"), false, "无此股票", 0},
      {"errorNo \"-1\"", json(R"({"errorNo":"-1"})"), false, std::nullopt, 0},
      {"no reply", LoopbackReply::text("").droppedAfter(0), false, kNetwork, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hosts_.quote.on("/market/json;jsessionid=", c.reply);
    service_->getStockList("60");
    Call call = only();
    EXPECT_EQ(call.callback, "tradeGetStockListSuc");
    EXPECT_EQ(call.success, c.success);
    EXPECT_EQ(call.msg, c.msg);
    // No detail and an empty list both count as 0 here, so this line does not tell them apart.
    EXPECT_EQ(call.detail.is_null() ? 0u : call.detail.size(), c.entries);
    // Rows are read by position: ["万科A","SZ","000002"] shows its third element as the display text
    // and keeps its first as the stock name.
    if (c.entries == 3) {
      EXPECT_EQ(call.detail[2]["DisplayText"], "000002");
      EXPECT_EQ(call.detail[2]["CustomObject"]["stockname"], "万科A");
    }
  }
  // The quote row is positional too, and its numbers become texts: 10.5 at index 2 is the price,
  // and the 1 at index 10 is the stock type.
  hosts_.quote.on("/market/json;jsessionid=",
                  json(R"({"errorNo":0,"results":[["浦发银行","SH",10.5,0,0,0,0,0,0,0,1]]})"));
  service_->getStockInfo("SH:600000");
  Call call = only();
  EXPECT_EQ(call.callback, "tradeGetStockInfo");
  EXPECT_EQ(call.detail["price"], "10.5");
  EXPECT_EQ(call.detail["stkType"], "1");
}

TEST_F(TradeServiceTest, AnOwnerThatIsGoneGetsNothing) {
  hosts_.mobile.on("/servlet/json", json(R"({"error_no":"0","results":[{"flag":"1"}]})"));
  service_->getIsActivedState("13800138000", "HW1");
  std::weak_ptr<RecordingDelegate> owner = delegate_;
  delegate_.reset();             // the owner goes away while the request runs
  EXPECT_TRUE(owner.expired());  // the service did not keep it
  // take() would read through delegate_, which is null by now, so the test waits for the queue
  // directly.
  EXPECT_TRUE(tradetest::waitIdle());
  // The request did reach the server, so what was dropped is the reply and not the request.
  EXPECT_EQ(hosts_.mobile.requestCount(), 1u);
}

TEST_F(TradeServiceTest, CancelAndRepeatedRequests) {
  hosts_.weixin.on("/servlet/json", json(R"({"error_no":"0","results":[{"data":[]}]})"));
  service_->getWeizxList(1, 10);
  service_->getWeizxList(1, 10);  // the same request while the first runs: dropped
  auto calls = take();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].callback, "getWeizxList");

  service_->getWeizxList(2, 10);
  // Cancelled before take() waits, so a reply that was still going to be delivered would be seen
  // there.
  service_->cancel();
  EXPECT_TRUE(take().empty());
}

TEST_F(TradeServiceTest, CaptchaKeyIsTenDigitsAndTheLoginSendsIt) {
  for (int i = 0; i < 3; ++i) {
    std::string url = service_->getTicketImg();
    const std::string& key = service_->mobileKey();
    EXPECT_EQ(url, std::string(TradeService::kTicketImgUrl) + "?r=" + key + "&mobileKey=" + key);
    // Ten is the upper limit; a shorter key is accepted as well.
    EXPECT_LE(key.size(), 10u);
    EXPECT_NE(key[0], '-');  // 64-bit arithmetic: never wraps negative
    EXPECT_LE(std::stoll(key), 9999999999LL);
  }
  hosts_.trade.on("/servlet/json", json(R"({"error_no":"0"})"));
  service_->doLoginWithEntrustWay("6", "1", "600123", "pwd", "t1");
  take();
  // Three keys were drawn above. The login must send the latest, which is the one belonging to the
  // captcha image last asked for.
  EXPECT_EQ(hosts_.trade.lastRequest().param("mobileKey"), service_->mobileKey());
}

TEST(TradeServiceRandomTest, RandomNumbersStayWithinTheirDigits) {
  EXPECT_EQ(TradeService::getRndNumWithCount(0), 0);
  EXPECT_EQ(TradeService::getRndNumWithCount(-5), 0);
  bool aboveInt32 = false;
  for (int i = 0; i < 200; ++i) {
    int64_t three = TradeService::getRndNumWithCount(3);
    EXPECT_GE(three, 0);
    EXPECT_LE(three, 999);
    int64_t ten = TradeService::getRndNumWithCount(10);
    EXPECT_GE(ten, 0);
    EXPECT_LE(ten, 9999999999LL);
    // With an even spread about 21 in 100 draws are at or below INT32_MAX (2147483647 of
    // 9999999999), so 200 draws all staying there is practically impossible.
    aboveInt32 = aboveInt32 || ten > INT32_MAX;
  }
  EXPECT_TRUE(aboveInt32);  // ten digits pass the 32-bit range most of the time
  // A count of 40 is cut to 18 digits, so the largest result is 10^18 - 1, well inside the 64-bit
  // limit of about 9.22 * 10^18.
  EXPECT_LE(TradeService::getRndNumWithCount(40), 999999999999999999LL);
}

// Addresses carry accounts, customer codes, phone numbers, captcha codes and
// passwords: a request's log line names the request and its function only.
TEST_F(TradeServiceTest, RequestLogLinesNameOnlyTheRequestAndItsFunction) {
  // The capture must exist before the first request, or the lines logged on sending would be
  // missed.
  tradetest::LogCapture log;
  service_->doLoginWithEntrustWay("6", "1", "600123", "Secret#1", "t1");
  service_->tradeUpdatePassword(2, "OldPass9", "NewPass9");
  service_->transferSubmit("ICBC", "0", "1", "100", "FundPw7", "BankPw7", "6222");
  service_->checkUserCode("13800138000", "4711");
  take();
  // Shows that the capture really sees request lines; without it the checks below would also pass
  // on an empty log.
  EXPECT_TRUE(log.mentions("trade request trade_login: funcNo=300100"));
  // "jsessionid" is no secret itself, but it is part of the request addresses, so finding it would
  // mean that an address was logged.
  for (const char* secret : {"600123", "Secret", "OldPass9", "NewPass9", "FundPw7", "BankPw7", "6222", "13800138000",
                             "4711", "jsessionid"}) {
    EXPECT_FALSE(log.mentions(secret)) << secret;
    // Values stand percent-encoded in the address, so that form is searched for too.
    EXPECT_FALSE(log.mentions(TradeRequest::value(secret))) << secret;
  }
}

// Requests hand the queue a shared reference of their service: one made
// outside a shared_ptr would throw bad_weak_ptr at its first request.
TEST(TradeRequestTest, ServicesAreMadeOnlyInsideASharedPointer) {
  using Delegate = std::weak_ptr<TradeServiceDelegate>;
  // The constructor also wants a Passkey, a protected type that outside code cannot name, so a
  // delegate alone is not enough to make a service.
  static_assert(!std::is_constructible_v<TradeService, Delegate>);
  static_assert(!std::is_constructible_v<TradeFundService, Delegate>);
  static_assert(!std::is_constructible_v<TradeGGService, Delegate>);
  // weak_from_this() locks to a non-null pointer only when a shared_ptr owns the object. An empty
  // delegate is enough to make a service.
  EXPECT_TRUE(TradeGGService::initWithDelegate({})->weak_from_this().lock());
  EXPECT_TRUE(TradeFundService::initWithDelegate({})->weak_from_this().lock());
}

// The name must match a whole parameter after the "?", in upper or lower case: "myfuncNo=5", a
// value of "funcNo=6" and "funcNo=7" in the path all give an empty text. The number ends at the
// next "&" or at "#", so "funcNo=901931#top" gives 901931, and the empty parameter in
// "?&funcno=20007" is passed over.
TEST(TradeRequestTest, FunctionNumberIsTheQueryParameterOnly) {
  struct Case {
    const char* url;
    const char* funcNo;
  } cases[] = {
      {"http://h:85/servlet/json;jsessionid=J1?funcNo=300100&password=p", "300100"},
      {"http://h/servlet/json?op=1&funcNo=901931#top", "901931"},
      {"http://h/servlet/json?myfuncNo=5&x=funcNo=6", ""},
      {"http://h/funcNo=7/servlet", ""},
      {"http://h:8082/market/json;jsessionid=J?&funcno=20007&q=x", "20007"},
      {"http://h/servlet/json", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TradeRequest::functionNumber(c.url), c.funcNo) << c.url;
}

}  // namespace trade_service_test
