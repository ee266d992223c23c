/*
 * Checks the common request input from stored session to finished text: a session is saved, the
 * trade and fund services build their strings from it, and the result is compared character by
 * character. Further cases cover escaping of odd session values and the round trip of the login
 * archives. The services read shared storage, so a case first sets the keys its expected text
 * depends on.
 */
#include "trade/_trade_public_input.h"

#include <gtest/gtest.h>

#include "store/StorageUtil.h"
#include "trade/TradeFundService.h"
#include "trade/TradeService.h"
#include "trade/TradeStoredItems.h"
#include "trade/TradeTestSupport.h"

namespace trade_public_input_test {

// Every field gets a different short value, so two swapped fields show up in the expected text.
TradeLoginResults session() {
  TradeLoginResults s;
  s.jsessionid = "J";
  s.session_id = "S";
  s.branch_no = "B";
  s.fund_account = "F";
  s.cust_code = "C";
  s.clientinfo = "CI";
  return s;
}

std::shared_ptr<TradeService> tradeService() { return TradeService::initWithDelegate({}); }
std::shared_ptr<TradeFundService> fundService() { return TradeFundService::initWithDelegate({}); }

TEST(CommonInputTest, TradeServiceWritesTheStoredSession) {
  TradeStoredItems::saveSession(session());
  StorageUtil::setItemWithKey("UDID", "U");
  auto service = tradeService();
  EXPECT_EQ(
      service->retPublicIpnutString(),
      ";jsessionid=J?entrust_way=6&branch_no=B&fund_account=F&cust_code=C&op_station=2| |U&password=&sessionid=S");
  EXPECT_EQ(service->publicInfo().clientinfo, "CI");

  // A missing UDID leaves one blank after the last bar, while a stored empty one, checked next,
  // leaves nothing: "2| | " against "2| |".
  StorageUtil::removeItem("UDID");
  EXPECT_EQ(
      service->retPublicIpnutString(),
      ";jsessionid=J?entrust_way=6&branch_no=B&fund_account=F&cust_code=C&op_station=2| | &password=&sessionid=S");

  StorageUtil::setItemWithKey("UDID", "");  // stored, but empty
  EXPECT_EQ(service->retPublicIpnutString(),
            ";jsessionid=J?entrust_way=6&branch_no=B&fund_account=F&cust_code=C&op_station=2| |&password=&sessionid=S");
}

TEST(CommonInputTest, FundServiceAlwaysNamesTheFixedStation) {
  TradeStoredItems::saveSession(session());
  // The UDID is stored on purpose: the fund service's station must still end in a blank instead of
  // "U".
  StorageUtil::setItemWithKey("UDID", "U");
  EXPECT_EQ(
      fundService()->retPublicIpnutString(),
      ";jsessionid=J?entrust_way=6&branch_no=B&fund_account=F&cust_code=C&op_station=2| | &password=&sessionid=S");
}

TEST(CommonInputTest, NothingOfALoggedOutSessionIsSentAgain) {
  TradeStoredItems::saveSession(session());
  auto trade = tradeService();
  auto fund = fundService();
  // Both services build their text once while the session exists, so a value they held on to would
  // show up after the log-out.
  trade->retPublicIpnutString();
  fund->retPublicIpnutString();

  StorageUtil::removeItem("userInfo");  // log-out
  EXPECT_EQ(trade->retPublicIpnutString(),
            ";jsessionid=?entrust_way=&branch_no=&fund_account=&cust_code=&op_station=&password=&sessionid=");
  EXPECT_EQ(trade->publicInfo(), _trade_public_input());
  // The fund service still writes its entrust way and fixed station without a session, whereas the
  // trade service falls back to an entirely empty input.
  EXPECT_EQ(fund->retPublicIpnutString(),
            ";jsessionid=?entrust_way=6&branch_no=&fund_account=&cust_code=&op_station=2| | &password=&sessionid=");

  // An item that is not a session archive counts as no session.
  StorageUtil::setItemWithKey("userInfo", "garbage");
  EXPECT_EQ(trade->publicInfo(), _trade_public_input());
}

TEST(CommonInputTest, SessionValuesCannotChangeTheQuery) {
  // Each value holds a character with a meaning in a URL: "?" would start the query, "&" a new
  // parameter and "#" the fragment.
  TradeLoginResults odd = session();
  odd.jsessionid = "J?x=1";
  odd.cust_code = "C&password=leak";
  odd.session_id = "S#frag";
  TradeStoredItems::saveSession(odd);
  _trade_public_input input;
  input.takeSession(*TradeStoredItems::session(), "2| |U");
  // The two encoders show in the "=": it stays as it is in the path parameter but becomes %3D in
  // cust_code.
  EXPECT_EQ(input.escapedInputText(),
            ";jsessionid=J%3Fx=1?entrust_way=6&branch_no=B&fund_account=F&cust_code=C%26password%3Dleak"
            "&op_station=2%7C%20%7CU&password=&sessionid=S%23frag");
}

TEST(TradeLoginBeansTest, ArchivesKeepEveryField) {
  TradeLoginResults login;
  // The value is made from the field's own name, so fields that shared a key or were swapped would
  // break the equality below.
  for (const auto& field : TradeLoginResults::fields()) login.*field.member = std::string("v-") + field.name;
  nlohmann::json coder;
  login.encodeWithCoder(coder);
  EXPECT_EQ(coder["assetVal"], "v-assetVal");
  EXPECT_EQ(coder["mobileNo"], "v-mobileNo");
  EXPECT_EQ(TradeLoginResults::initWithCoder(coder), login);

  PlatLoginResults plat;
  for (const auto& field : PlatLoginResults::fields()) plat.*field.member = std::string("p-") + field.name;
  // Reset so that the size counted below covers the keys of the second type alone.
  coder = nullptr;
  plat.encodeWithCoder(coder);
  EXPECT_EQ(coder.size(), 12u);
  EXPECT_EQ(PlatLoginResults::initWithCoder(coder), plat);

  // Missing keys leave their fields empty; a non-dictionary is no archive.
  auto partial = TradeLoginResults::initWithCoder({{"cust_code", "C1"}});
  ASSERT_TRUE(partial);
  EXPECT_EQ(partial->cust_code, "C1");
  EXPECT_EQ(partial->mobileNo, "");
  EXPECT_FALSE(TradeLoginResults::initWithCoder("C1"));
}

}  // namespace trade_public_input_test
