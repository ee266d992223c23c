// Every request builder of the trade, fund and Hong Kong connect services:
// what reaches the servlet's host, path and query, byte for byte.
#include <gtest/gtest.h>

#include <functional>

#include "store/StorageUtil.h"
#include "trade/TradeFundService.h"
#include "trade/TradeGGService.h"
#include "trade/TradeService.h"
#include "trade/TradeStoredItems.h"
#include "trade/TradeTestSupport.h"

namespace trade_requests_test {

using pf::testing::LoopbackServer;
using tradetest::TradeHosts;

// One instance of each service, shared by all cases, so state left by one call is still there for
// the next. They are held by shared_ptr because TradeService hands itself to the queue with
// shared_from_this, which needs an owning pointer.
struct Services {
  std::shared_ptr<TradeService> trade;
  std::shared_ptr<TradeFundService> fund;
  std::shared_ptr<TradeGGService> gg;
};

// One row of the table: the call to make and what a single server must have received afterwards.
// Rows fill the members by position, so reordering them here means reordering every row.
struct RequestCase {
  // Shown by SCOPED_TRACE beside a failed check; without it, a failure would point only at the
  // loop, the same place for all rows.
  const char* what;
  // A member pointer, not a reference: the table is static, while the TradeHosts object exists
  // only inside the test. The loop joins the two with hosts.*c.host.
  LoopbackServer TradeHosts::*host;
  // Has to cause exactly one request on that host. A call that sends none or two stops the test at
  // the count check.
  std::function<void(Services&)> call;
  // The part before the "?", with ";jsessionid=" included, since that parameter belongs to the
  // path and not to the query.
  std::string path;
  // The part after the "?", compared with its escapes in place: the argument "A1:B2" is expected
  // as A1%3AB2. The whole text is compared, so the order of the parameters counts too.
  std::string query;
};

// The stored session of these cases: jsessionid JS1!n.1, session id S1,
// branch B1, fund account F1, customer C1; device U1; platform session
// PJ1:a@b. Session ids go into the path as they are (containers compare
// them as raw text).
const std::string kTradePath = "/servlet/trade/json;jsessionid=JS1!n.1";
// The front part shared by the stock trading and Hong Kong connect queries that carry the session.
// Its op_station is "2| |U1" escaped: %7C is the bar, %20 the blank, and U1 comes from the stored
// "UDID" item. The password is expected empty here; cases that send passwords add them under other
// parameter names further on.
const std::string kCommon =
    "entrust_way=6&branch_no=B1&fund_account=F1&cust_code=C1&op_station=2%7C%20%7CU1&password=&sessionid=S1";
// Differs from kCommon only in op_station, which ends in an escaped blank where the other has U1:
// the fund requests are expected without the stored device id.
const std::string kFundCommon =
    "entrust_way=6&branch_no=B1&fund_account=F1&cust_code=C1&op_station=2%7C%20%7C%20&password=&sessionid=S1";
// The same trade session as kTradePath on a shorter servlet path. The Hong Kong connect cases use
// it, except getGGStockList, which is expected without any session.
const std::string kGGPath = "/servlet/json;jsessionid=JS1!n.1";
// Expected with bare colons, because the service puts this constant into the address unescaped. A
// colon in a caller's text is escaped instead, as SH%3A600000 in the getStockInfo case shows.
const std::string kTypes = "0:1:2:3:4:5:6:7:8:9:10:11:12:13:14:16:17:18:19:20:64:65:66";
// For the three phone verification requests, which send a fixed station text instead of the stored
// one. The leading %20 is the blank that the pattern has right after "op_station=".
const std::string kStation = "%202%7C%20%7C%20";  // " 2| | "

// The table is a function-local static, built at the first call. That call comes from the running
// test, when the strings above are already constructed, and the returned reference stays valid for
// the loop.
const std::vector<RequestCase>& requestCases() {
  // A new builder needs a row here with arguments that show its escaping. The getStockList text
  // does this: the two Chinese characters become three escaped UTF-8 bytes each, and "&=#+ "
  // becomes %26%3D%23%2B%20. Arguments that a builder leaves out are given real values, as "H123"
  // and "K" are for queryGGPosition, so that sending them would break the match. The login row
  // expects an empty mobileKey, which holds only while no earlier row calls getTicketImg on the
  // shared service.
  static const std::vector<RequestCase> cases = {
      // Phone verification, key, tab bar, logins.
      {"queryTicketCode", &TradeHosts::trade, [](Services& s) { s.trade->queryTicketCode("13800138000"); },
       "/servlet/trade/json", "funcNo=901932&op_station=" + kStation + "&phone=13800138000"},
      {"checkUserCode", &TradeHosts::trade, [](Services& s) { s.trade->checkUserCode("13800138000", "4321"); },
       "/servlet/trade/json", "funcNo=901933&op_station=" + kStation + "&phone=13800138000&vcode=4321"},
      {"bindMobile", &TradeHosts::trade, [](Services& s) { s.trade->bindMobile("13800138000", "A1:B2"); },
       "/servlet/trade/json", "funcNo=901930&op_station=" + kStation + "&phone=13800138000&hardsn=A1%3AB2"},
      {"getKey", &TradeHosts::trade, [](Services& s) { s.trade->getKey(); }, "/servlet/trade/json", "funcNo=1000000"},
      {"getMoreTabBarInfo", &TradeHosts::mall, [](Services& s) { s.trade->getMoreTabBarInfo(); }, "/servlet/json",
       "funcNo=901940"},
      {"userPlatLogin", &TradeHosts::trade, [](Services& s) { s.trade->userPlatLogin("zhang san"); },
       "/servlet/json;jsessionid=PJ1:a@b",
       "funcNo=800300&login_acount=zhang%20san&op_station=2%7C1%7C1%7C1%7C1%7C1%7C1%7C1%7C&password=&ticketFlag=0"
       "&mobileKey=&ticket="},
      {"tradeQuerySignContractList", &TradeHosts::trade,
       [](Services& s) { s.trade->tradeQuerySignContractList("AU9"); }, "/servlet/json;jsessionid=PJ1:a@b",
       "funcNo=800107&authid=AU9"},
      {"doLoginWithEntrustWay", &TradeHosts::trade,
       [](Services& s) { s.trade->doLoginWithEntrustWay("6", "1", "600123", "p@ss=1&", "ab12"); }, "/servlet/json",
       "funcNo=300100&entrust_way=6&input_type=1&input_content=600123&password=p%40ss%3D1%26&ticket=ab12&ticketFlag=1"
       "&mobileKey=&op_station=2%7C%20%7CU1&content_type=&auth_type=&auth_source=&branch_no=&auth_key="
       "&auth_bind_station="},
      // Stock trading.
      // The account and exchange type given are not sent.
      {"GetSecuritiesPositionsWithStockAccount", &TradeHosts::trade,
       [](Services& s) { s.trade->GetSecuritiesPositionsWithStockAccount("A123", "600000", "1"); }, kTradePath,
       kCommon + "&stock_account=&funcNo=301503&stock_code=600000&exchange_type="},
      {"GetCapitalAccountWithMoneyType", &TradeHosts::trade,
       [](Services& s) { s.trade->GetCapitalAccountWithMoneyType("0"); }, kTradePath,
       kCommon + "&funcNo=301504&money_type=0"},
      {"GetMaxBuyQuantityWithEntrustBS", &TradeHosts::trade,
       [](Services& s) { s.trade->GetMaxBuyQuantityWithEntrustBS("1", "600000", "10.50"); }, kTradePath,
       kCommon + "&funcNo=301514&entrust_bs=1&stock_code=600000&entrust_price=10.50"},
      {"DoCommonDelegateWithEntrustBS", &TradeHosts::trade,
       [](Services& s) { s.trade->DoCommonDelegateWithEntrustBS("1", "1", "A123", "600000", "10.50", "100"); },
       kTradePath,
       kCommon + "&funcNo=301501&entrust_bs=1&exchange_type=1&stock_account=A123&stock_code=600000"
                 "&entrust_price=10.50&entrust_amount=100"},
      {"DoCheckDelegateWithEntrustBS", &TradeHosts::trade, [](Services& s) { s.trade->DoCheckDelegateWithEntrustBS(); },
       kTradePath, kCommon + "&funcNo=301515"},
      {"DoCancelDelegateWithEntrustNo", &TradeHosts::trade,
       [](Services& s) { s.trade->DoCancelDelegateWithEntrustNo("E88", "0", "1"); }, kTradePath,
       kCommon + "&funcNo=301502&entrust_no=E88&batch_flag=0&exchange_type=1"},
      {"getFundsFlowWithMoneyType", &TradeHosts::trade,
       [](Services& s) { s.trade->getFundsFlowWithMoneyType("0", "20240101", "20240131"); }, kTradePath,
       kCommon + "&funcNo=301505&money_type=0&begin_date=20240101&end_date=20240131"},
      {"getStockList", &TradeHosts::quote, [](Services& s) { s.trade->getStockList("平安&=#+ "); },
       "/market/json;jsessionid=JS1!n.1",
       "&funcno=20007&op_station=2%7C%20%7CU1&version=1&q=%E5%B9%B3%E5%AE%89%26%3D%23%2B%20&type=" + kTypes +
           "&count=10"},
      {"getStockInfo", &TradeHosts::quote, [](Services& s) { s.trade->getStockInfo("SH:600000|SZ:000001"); },
       "/market/json;jsessionid=JS1!n.1",
       "&funcno=20010&op_station=2%7C%20%7CU1&version=1&code_list=SH%3A600000%7CSZ%3A000001&type=" + kTypes +
           "&count=10"},
      {"queryStockTodayTrust", &TradeHosts::trade, [](Services& s) { s.trade->queryStockTodayTrust("1"); }, kTradePath,
       kCommon + "&funcNo=301508&entrust_bs=1"},
      {"queryStockHistoryTrust", &TradeHosts::trade,
       [](Services& s) { s.trade->queryStockHistoryTrust("1", "20240101", "20240131"); }, kTradePath,
       kCommon + "&funcNo=301510&entrust_bs=1&begin_time=20240101&end_time=20240131"},
      {"queryStockTodayTrade", &TradeHosts::trade, [](Services& s) { s.trade->queryStockTodayTrade("2"); }, kTradePath,
       kCommon + "&funcNo=301509&entrust_bs=2"},
      {"queryStockHistoryTrade", &TradeHosts::trade,
       [](Services& s) { s.trade->queryStockHistoryTrade("2", "20240101", "20240131"); }, kTradePath,
       kCommon + "&funcNo=301511&entrust_bs=2&begin_time=20240101&end_time=20240131"},
      // Password and bank transfers.
      {"tradeUpdatePassword", &TradeHosts::trade,
       [](Services& s) { s.trade->tradeUpdatePassword(2, "111111", "222222"); }, kTradePath,
       kCommon + "&funcNo=300101&passowrd_type=2&password_old=111111&password_new=222222"},
      {"transferQueryAccounts", &TradeHosts::trade, [](Services& s) { s.trade->transferQueryAccounts("ICBC", "0"); },
       kTradePath, kCommon + "&funcNo=300200&bank_code=ICBC&money_type=0"},
      {"transferQuery", &TradeHosts::trade,
       [](Services& s) { s.trade->transferQuery("0", "20240101", "20240131", "1"); }, kTradePath,
       kCommon + "&funcNo=300203&money_type=0&begin_time=20240101&end_time=20240131&transfer_direction=1"},
      {"transferSubmit", &TradeHosts::trade,
       [](Services& s) { s.trade->transferSubmit("ICBC", "0", "1", "5000.00", "123456", "654321", "6222 0200"); },
       kTradePath,
       kCommon + "&funcNo=300202&bank_code=ICBC&money_type=0&transfer_direction=1&tranamt=5000.00"
                 "&fund_password=123456&bank_password=654321&client_account=6222%200200"},
      // Micro-news and the start-up checks.
      {"getWeizxList", &TradeHosts::weixin, [](Services& s) { s.trade->getWeizxList(2, 10); }, "/servlet/json",
       "funcNo=1000921&curPage=2&numPerPage=10&weixin_pk=gh_5a1f0c9e37b2"},
      {"getWeizxContent", &TradeHosts::weixin, [](Services& s) { s.trade->getWeizxContent("88", "A&B 公告"); },
       "/servlet/json", "funcNo=1000922&id=88&title=A%26B%20%E5%85%AC%E5%91%8A"},
      {"getIsActivedState", &TradeHosts::mobile,
       [](Services& s) { s.trade->getIsActivedState("13800138000", "dev#1"); }, "/servlet/json",
       "funcNo=901931&phone=13800138000&hardsn=dev%231"},
      {"doAutoUpdate", &TradeHosts::mobile, [](Services& s) { s.trade->doAutoUpdate(6); }, "/servlet/json",
       "funcNo=901910&versionsn=6&chancel=2&type=2"},
      // Funds.
      {"queryFundPositionData", &TradeHosts::trade,
       [](Services& s) { s.fund->queryFundPositionData("000001", "80000222"); }, kTradePath,
       kFundCommon + "&funcNo=302012&fund_code=000001&fundCompany=80000222"},
      {"getFundInfo", &TradeHosts::trade, [](Services& s) { s.fund->getFundInfo("000001", "80000222"); }, kTradePath,
       kFundCommon + "&funcNo=302005&fund_code=000001&fundCompany=80000222"},
      {"submitFundOrder", &TradeHosts::trade,
       [](Services& s) { s.fund->submitFundOrder("000001", "80000222", "1000", "0"); }, kTradePath,
       kFundCommon + "&funcNo=302008&fund_code=000001&fundCompany=80000222&amount=1000&exceedflag=0"},
      {"getSubScriptionBuy", &TradeHosts::trade,
       [](Services& s) { s.fund->getSubScriptionBuy("000001", "80000222", "1000", "5000", "1"); }, kTradePath,
       kFundCommon + "&funcNo=302006&fund_code=000001&fundCompany=80000222&amount=1000&balance=5000&flag=1"},
      {"getpurchaseBuy", &TradeHosts::trade,
       [](Services& s) { s.fund->getpurchaseBuy("000001", "80000222", "0", "5000", "1"); }, kTradePath,
       kFundCommon + "&funcNo=302007&fund_code=000001&fundCompany=80000222&auto_buy=0&balance=5000&flag=1"},
      {"queryFundCancelOrder", &TradeHosts::trade,
       [](Services& s) { s.fund->queryFundCancelOrder("000001", "80000222", "022"); }, kTradePath,
       kFundCommon + "&funcNo=302019&fund_code=000001&fundCompany=80000222&business_flag=022"},
      {"cancelFundOrder", &TradeHosts::trade, [](Services& s) { s.fund->cancelFundOrder("000001", "20240105", "E9"); },
       kTradePath, kFundCommon + "&funcNo=302009&fund_code=000001&allot_date=20240105&entrust_no=E9"},
      {"queryFundTodayTrust", &TradeHosts::trade,
       [](Services& s) { s.fund->queryFundTodayTrust("000001", "80000222", "022"); }, kTradePath,
       kFundCommon + "&funcNo=302011&fund_code=000001&fundCompany=80000222&business_flag=022"},
      {"queryFundHistoryTrust", &TradeHosts::trade,
       [](Services& s) { s.fund->queryFundHistoryTrust("000001", "80000222", "022", "20240101", "20240131"); },
       kTradePath,
       kFundCommon + "&funcNo=302014&fund_code=000001&fundCompany=80000222&business_flag=022&begin_date=20240101"
                     "&end_date=20240131"},
      {"queryFundTodayTrade", &TradeHosts::trade,
       [](Services& s) { s.fund->queryFundTodayTrade("000001", "80000222"); }, kTradePath,
       kFundCommon + "&funcNo=302013&fund_code=000001&fundCompany=80000222"},
      {"queryFundHistoryTrade", &TradeHosts::trade,
       [](Services& s) { s.fund->queryFundHistoryTrade("000001", "80000222", "022", "20240101", "20240131"); },
       kTradePath,
       kFundCommon + "&funcNo=302015&fund_code=000001&fundCompany=80000222&business_flag=022&begin_date=20240101"
                     "&end_date=20240131"},
      {"getFundHasCompany", &TradeHosts::trade, [](Services& s) { s.fund->getFundHasCompany("80000222"); }, kTradePath,
       kFundCommon + "&funcNo=302001&fund_company=80000222"},
      {"getFundCompany", &TradeHosts::trade, [](Services& s) { s.fund->getFundCompany("80000222"); }, kTradePath,
       kFundCommon + "&funcNo=302004&fund_company=80000222"},
      {"openFundAccount", &TradeHosts::trade, [](Services& s) { s.fund->openFundAccount("80000222"); }, kTradePath,
       kFundCommon + "&funcNo=302030&fund_company=80000222"},
      // Hong Kong connect.
      {"queryGGPosition", &TradeHosts::ggt, [](Services& s) { s.gg->queryGGPosition("H123", "00700", "K"); }, kGGPath,
       kCommon + "&stock_account=&funcNo=301605&stock_code=00700&exchange_type="},
      {"queryGGCancelOrder", &TradeHosts::ggt, [](Services& s) { s.gg->queryGGCancelOrder("1"); }, kGGPath,
       kCommon + "&funcNo=301610&entrust_bs=1"},
      {"cancelGGOrder", &TradeHosts::ggt, [](Services& s) { s.gg->cancelGGOrder("E7", "0"); }, kGGPath,
       kCommon + "&funcNo=301604&entrust_no=E7&batch_flag=0"},
      {"queryGGTodayTrust", &TradeHosts::ggt, [](Services& s) { s.gg->queryGGTodayTrust("1"); }, kGGPath,
       kCommon + "&funcNo=301606&entrust_bs=1"},
      {"queryGGHistoryTrust", &TradeHosts::ggt,
       [](Services& s) { s.gg->queryGGHistoryTrust("1", "20240101", "20240131"); }, kGGPath,
       kCommon + "&funcNo=301608&entrust_bs=1&begin_time=20240101&end_time=20240131"},
      {"queryGGTodayTrade", &TradeHosts::ggt, [](Services& s) { s.gg->queryGGTodayTrade("2"); }, kGGPath,
       kCommon + "&funcNo=301607&entrust_bs=2"},
      {"queryGGHistoryTrade", &TradeHosts::ggt,
       [](Services& s) { s.gg->queryGGHistoryTrade("2", "20240101", "20240131"); }, kGGPath,
       kCommon + "&funcNo=301609&entrust_bs=2&begin_time=20240101&end_time=20240131"},
      {"getGGStockList", &TradeHosts::ggt, [](Services& s) { s.gg->getGGStockList("00700"); }, "/servlet/json",
       "funcNo=301600&stock_code=00700"},
      {"getGGStockInfo", &TradeHosts::ggt, [](Services& s) { s.gg->getGGStockInfo("00700", "1"); }, kGGPath,
       kCommon + "&funcNo=301602&stock_code=00700&entrust_bs=1"},
      {"ggPlaceOrder", &TradeHosts::ggt,
       [](Services& s) { s.gg->ggPlaceOrder("H123", "00700", "350.2", "100", "K", "1"); }, kGGPath,
       kCommon + "&funcNo=301603&stock_account=H123&stock_code=00700&entrust_price=350.2&entrust_amount=100"
                 "&exchange_type=K&entrust_bs=1"},
  };
  return cases;
}

// Gives each field its own value, so two fields swapped in a query would show up as a mismatch.
// clientinfo is filled as well, though no expected address contains it.
TradeLoginResults storedSession() {
  TradeLoginResults session;
  // The "!" and "." are there to show that the path encoding leaves them alone: the expected paths
  // hold this text unchanged.
  session.jsessionid = "JS1!n.1";
  session.session_id = "S1";
  session.branch_no = "B1";
  session.fund_account = "F1";
  session.cust_code = "C1";
  session.clientinfo = "CI";
  return session;
}

// Sends every row through real services to loopback servers and compares what arrived, so the
// check covers the address after the network layer has handled it and not just the text that fill
// returned.
TEST(TradeRequestsTest, EveryBuilderSendsItsPathAndQuery) {
  // Has to outlive the loop, which reaches each server through this object.
  TradeHosts hosts;
  // Needed before the first call: TradeService rereads the stored session for each account
  // request, and without one it would send its default input, not the B1, F1 and C1 that the rows
  // expect.
  TradeStoredItems::saveSession(storedSession());
  // Becomes the last field of the station text "2| |U1", in kCommon as well as in the login and
  // quote rows.
  StorageUtil::setItemWithKey("UDID", "U1");
  // The platform session, stored apart from the trade session saved above. The userPlatLogin and
  // tradeQuerySignContractList rows expect this one in their path, with ":" and "@" unescaped;
  // mixing up the two sessions would show there.
  StorageUtil::setItemWithKey("jsessionid", "PJ1:a@b");
  // Kept in a local shared_ptr for the whole test because TradeService holds its delegate only
  // weakly. One object serves all three services; its recorded callbacks are not checked here,
  // since this test looks at requests alone.
  auto delegate = std::make_shared<tradetest::RecordingDelegate>();
  Services services{TradeService::initWithDelegate(delegate), TradeFundService::initWithDelegate(delegate),
                    TradeGGService::initWithDelegate(delegate)};

  // The rows run one after another, each finished before the next starts, so the last request a
  // server has seen can be matched to its row.
  for (const auto& c : requestCases()) {
    SCOPED_TRACE(c.what);
    LoopbackServer& server = hosts.*c.host;
    // Rows share servers and the counts keep growing, so the check needs the number from just
    // before the call.
    size_t before = server.requestCount();
    c.call(services);
    // The call only queues the request. Without this wait the count could be read before the
    // request arrives, and a late one could be counted for the next row.
    ASSERT_TRUE(tradetest::waitIdle());
    // An ASSERT, because without a new request lastRequest would return that of an earlier row, or
    // none. It also catches a request that went to a different host, since this server's count
    // would then stay the same.
    ASSERT_EQ(server.requestCount(), before + 1);
    auto request = server.lastRequest();
    // The queueing method has POST in its name, but with an empty form the request has to leave as
    // a GET.
    EXPECT_EQ(request.method, "GET");
    // EXPECT rather than ASSERT from here on, so one run reports a wrong path and a wrong query
    // together and still goes through the remaining rows.
    EXPECT_EQ(request.path, c.path);
    EXPECT_EQ(request.query, c.query);
  }
}

}  // namespace trade_requests_test
