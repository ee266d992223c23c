/*
 * Builds the stock trading, login, bank transfer, quote and news requests and turns their replies
 * into delegate callbacks. A request method escapes its arguments, fills an address pattern and
 * sends it under a request name; the name comes back with the reply in httpServiceDataDidBack and
 * is the only link between the two. Account requests reread the stored session while the address
 * is built, so a new login takes effect with the next request. The delegate is held weakly, and
 * replies for one that is gone are dropped, except that key values are still stored.
 */
#include "trade/TradeService.h"

#include <functional>
#include <map>
#include <random>
#include <utility>

#include "VXLib/NETWORK/HttpServiceFactory.h"
#include "platform/foundation/Log.h"
#include "store/StorageUtil.h"
#include "trade/TradeAnswer.h"
#include "trade/TradeRequest.h"
#include "trade/TradeStoredItems.h"

using Json = nlohmann::json;

namespace {

using Branch = std::function<void(const TradeAnswer&, TradeServiceDelegate&)>;
using T = TradeDataTransfer;

// Argument texts go through this before they enter a pattern: a password "p@ss=1&" leaves as
// p%40ss%3D1%26 and cannot end its parameter early. The temporary string lives until the whole
// send statement is done, so the string_view that fill receives stays valid.
std::string v(std::string_view text) { return TradeRequest::value(text); }

// The callback of each request name with the shape of its detail. A name
// without a branch reaches no callback.
const std::map<std::string, Branch>& branches() {
  // Built once, at the first lookup. Each key must equal the name given to send letter for letter,
  // since a reply under an unknown name is dropped without a log line. The key request and the two
  // quote requests have no entry because httpServiceDataDidBack handles them before it searches
  // here.
  static const std::map<std::string, Branch> table = {
      {"trade_queryTicketCode",
       [](const TradeAnswer& a, TradeServiceDelegate& d) { d.tradeQueryTicketCode(a.success, a.message); }},
      {"trade_checkUserCode",
       [](const TradeAnswer& a, TradeServiceDelegate& d) { d.tradeCheckUserCode(a.success, a.message); }},
      {"trade_bindMobile",
       [](const TradeAnswer& a, TradeServiceDelegate& d) { d.tradeBindMobile(a.success, a.message); }},
      {"tabbar_info",
       [](const TradeAnswer& a, TradeServiceDelegate& d) {
         // The converter is given as a member pointer: the branch chooses the row type that its
         // callback takes, and TradeAnswer applies it.
         d.tabBarInfo(a.success, a.message, a.list(&T::parseTransferTabBarInfo));
       }},
      {"trade_userPlatLogin",
       [](const TradeAnswer& a, TradeServiceDelegate& d) {
         d.tradeUserPlatLogin(a.success, a.message, a.first(&T::parsePlatLoginResult));
       }},
      {"trade_QuerySignContractList",
       [](const TradeAnswer& a, TradeServiceDelegate& d) {
         // An empty list of contracts is no detail.
         Json rows = a.rows();
         // empty() is also true for a null Json, so null, [] and {} all reach the delegate as
         // null.
         d.tradeQuerySignContractList(a.success, a.message, rows.empty() ? Json() : rows);
       }},
      {"trade_login",
       [](const TradeAnswer& a, TradeServiceDelegate& d) {
         // A refused login passes no result and two nulls, whatever tables the reply may hold.
         if (!a.success) {
           d.tradeLoginSuc(false, a.message, std::nullopt, Json(), Json());
           return;
         }
         // contains is false for a reply that is not an object, so at runs only for a key that
         // exists and cannot throw. A missing table becomes null.
         auto member = [&](const char* key) { return a.reply.contains(key) ? a.reply.at(key) : Json(); };
         // The login reply spreads over three tables: "DataSet" is converted into the login
         // results, the other two go to the delegate as raw JSON.
         d.tradeLoginSuc(true, a.message, a.convert.tradeResultsToArray(member("DataSet")), member("DataSet1"),
                         member("DataSet2"));
       }},
      {"trade_securities_positions_query",
       [](const TradeAnswer& a, TradeServiceDelegate& d) {
         d.tradeSecuritiesPositionsQuerySuc(a.success, a.message, a.list(&T::stockPostionToArray));
       }},
      {"trade_capital_account_inquiry",
       [](const TradeAnswer& a, TradeServiceDelegate& d) {
         d.tradeCapitalAccountSuc(a.success, a.message, a.list(&T::fundSelectToArray));
       }},
      {"trade_max_buy_quantity_inquiry",
       [](const TradeAnswer& a, TradeServiceDelegate& d) {
         d.tradeMaxBuyQuantitySuc(a.success, a.message, a.first(&T::getStockMaxBuy));
       }},
      {"trade_common_delegate",
       [](const TradeAnswer& a, TradeServiceDelegate& d) {
         d.tradeCommonDelegateSuc(a.success, a.message, a.first(&T::stockTradeOrder));
       }},
      {"trade_check_delegate",
       [](const TradeAnswer& a, TradeServiceDelegate& d) {
         d.tradeCheckDelegateSuc(a.success, a.message, a.list(&T::stockTodayCancelOrderToArray));
       }},
      {"trade_cancel_delegate",
       [](const TradeAnswer& a, TradeServiceDelegate& d) { d.tradeCancelDelegateSuc(a.success, a.message); }},
      {"trade_funds_flow_query",
       [](const TradeAnswer& a, TradeServiceDelegate& d) {
         d.tradeFundsFlowSuc(a.success, a.message, a.list(&T::parseFundsFlow));
       }},
      {"trade_queryStockTodayTrust",
       [](const TradeAnswer& a, TradeServiceDelegate& d) {
         // Today's orders and the order history share one converter, and so do the two trade lists
         // below, so a change to either converter affects two callbacks.
         d.tradeQueryStockTodayTrust(a.success, a.message, a.list(&T::parseStockTrusts));
       }},
      {"trade_queryStockHistoryTrust",
       [](const TradeAnswer& a, TradeServiceDelegate& d) {
         d.tradeQueryStockHistoryTrust(a.success, a.message, a.list(&T::parseStockTrusts));
       }},
      {"trade_queryStockTodayTrade",
       [](const TradeAnswer& a, TradeServiceDelegate& d) {
         d.tradeQueryStockTodayTrade(a.success, a.message, a.list(&T::parseStockTrade));
       }},
      {"trade_queryStockHistoryTrade",
       [](const TradeAnswer& a, TradeServiceDelegate& d) {
         d.tradeQueryStockHistoryTrade(a.success, a.message, a.list(&T::parseStockTrade));
       }},
      {"trade_updatePassword",
       [](const TradeAnswer& a, TradeServiceDelegate& d) { d.tradeUpdatePassword(a.success, a.message); }},
      {"trade_transferQueryAccounts",
       [](const TradeAnswer& a, TradeServiceDelegate& d) {
         d.tradeTransferQueryAccounts(a.success, a.message, a.list(&T::parseTransferQueryAccounts));
       }},
      {"trade_transferQuery",
       [](const TradeAnswer& a, TradeServiceDelegate& d) {
         d.tradeTransferQuery(a.success, a.message, a.list(&T::parseTransferQueryList));
       }},
      {"trade_transferSubmit",
       [](const TradeAnswer& a, TradeServiceDelegate& d) {
         d.tradeTransferSubmit(a.success, a.message, a.first(&T::parseTransferSubmit));
       }},
      {"request_getWeizxList",
       [](const TradeAnswer& a, TradeServiceDelegate& d) { d.getWeizxList(a.success, a.message, a.rows()); }},
      {"request_getWeizxContent",
       [](const TradeAnswer& a, TradeServiceDelegate& d) { d.getWeizxContent(a.success, a.message, a.firstRow()); }},
      {"request_getIsActivedState",
       [](const TradeAnswer& a, TradeServiceDelegate& d) { d.getIsActivedState(a.success, a.message, a.firstRow()); }},
      {"request_doAutoUpdate",
       [](const TradeAnswer& a, TradeServiceDelegate& d) { d.doAutoUpdate(a.success, a.message, a.firstRow()); }},
  };
  return table;
}

}  // namespace

// The way to get an instance: send calls shared_from_this, which throws std::bad_weak_ptr unless a
// shared_ptr already owns the object.
std::shared_ptr<TradeService> TradeService::initWithDelegate(std::weak_ptr<TradeServiceDelegate> delegate) {
  return std::make_shared<TradeService>(Passkey{}, std::move(delegate));
}

// The Passkey argument lets make_shared reach the constructor while initWithDelegate supplies the
// key. The three addresses are copied into members here, whereas the quote, news, tab bar and
// update requests read their constants directly.
TradeService::TradeService(Passkey, std::weak_ptr<TradeServiceDelegate> delegate)
    : delegate_(std::move(delegate)),
      tradeServer_(kTradeServer),
      tradeLoginServer_(kTradeLoginServer),
      ticketImgUrl_(kTicketImgUrl) {}

// Brings publicInfo_ in line with the stored session. It runs before each use of publicInfo_ in
// this class, so no caller has to report a login or logout.
void TradeService::refreshPublicInfo() {
  if (auto session = TradeStoredItems::session()) {
    publicInfo_.takeSession(*session, TradeStoredItems::stationText());
  } else {
    // Replaces the whole object, so after a logout no account field of the earlier session is left
    // to go out with the next request.
    publicInfo_ = _trade_public_input();
  }
}

// Returns the text of inputText; the request methods below use the escaped form from commonInput
// instead.
std::string TradeService::retPublicIpnutString() {
  refreshPublicInfo();
  return publicInfo_.inputText();
}

// The session and the shared parameters of an account request. It goes straight after the server
// address and brings the ";jsessionid=" part and the "?" with it, so patterns start with
// "%@%@&funcNo=". With the session of the request test this gives
// /servlet/trade/json;jsessionid=JS1!n.1?entrust_way=6&branch_no=B1 and so on.
std::string TradeService::commonInput() {
  refreshPublicInfo();
  return publicInfo_.escapedInputText();
}

// Builds a number from count random decimal digits. Leading zeros vanish: the digits 0, 4, 7 give
// 47, so the result may be shorter than count. Zero or a negative count gives 0. The engine is
// thread_local, so calls on different threads share no state.
int64_t TradeService::getRndNumWithCount(int32_t count) {
  thread_local std::mt19937 engine{std::random_device{}()};
  std::uniform_int_distribution<uint32_t> digit(0, 9);
  int64_t value = 0;
  // Eighteen digits reach at most 999999999999999999, which fits in int64_t; a nineteenth could
  // overflow it.
  for (int32_t i = 0; i < std::min(count, 18); ++i) value = value * 10 + digit(engine);
  return value;
}

// The request holds a shared_ptr to this service as its back delegate. The name must have an entry
// in branches or be handled by httpServiceDataDidBack itself.
void TradeService::send(const std::string& url, const char* name) { TradeRequest::send(url, name, shared_from_this()); }

// Comes before any login, so it uses neither commonInput nor a session, and the station text is
// fixed in the pattern. Its blanks and bars are written raw and reach the server as
// %202%7C%20%7C%20.
void TradeService::queryTicketCode(const std::string& phone) {
  send(TradeRequest::fill("%@?funcNo=901932&op_station= 2| | &phone=%@", {tradeServer_, v(phone)}),
       "trade_queryTicketCode");
}

void TradeService::checkUserCode(const std::string& phone, const std::string& vcode) {
  send(TradeRequest::fill("%@?funcNo=901933&op_station= 2| | &phone=%@&vcode=%@", {tradeServer_, v(phone), v(vcode)}),
       "trade_checkUserCode");
}

void TradeService::bindMobile(const std::string& phone, const std::string& hardsn) {
  send(TradeRequest::fill("%@?funcNo=901930&op_station= 2| | &phone=%@&hardsn=%@", {tradeServer_, v(phone), v(hardsn)}),
       "trade_bindMobile");
}

// Returns the address of the ticket picture and sends nothing itself. The key is kept in
// mobileKey_ because doLoginWithEntrustWay must send the same one along with the ticket the user
// typed. Each call replaces it, so a login always carries the key of the latest picture address.
std::string TradeService::getTicketImg() {
  int64_t key = getRndNumWithCount(10);
  mobileKey_ = std::to_string(key);
  // The same key fills both parameters; "%d" takes text here just as "%@" does.
  std::string url = TradeRequest::fill("%@?r=%d&mobileKey=%d", {ticketImgUrl_, mobileKey_, mobileKey_});
  pf::log("ticketImgUrl is " + url);
  return url;
}

// The reply does not go through branches: deliverKey stores its values first and then tells the
// delegate.
void TradeService::getKey() { send(TradeRequest::fill("%@?funcNo=1000000", {tradeServer_}), "trade_key"); }

// The pattern has no "?", so kTabBarServer has to end in one.
void TradeService::getMoreTabBarInfo() { send(TradeRequest::fill("%@funcNo=901940", {kTabBarServer}), "tabbar_info"); }

// Runs under the platform session from the stored items, not the trade session in publicInfo_.
// That is why commonInput is not used here or in tradeQuerySignContractList.
void TradeService::userPlatLogin(const std::string& loginAccount) {
  send(
      TradeRequest::fill("%@;jsessionid=%@?funcNo=800300&login_acount=%@&op_station=2|1|1|1|1|1|1|1|&password="
                         "&ticketFlag=0&mobileKey=&ticket=",
                         {tradeLoginServer_, TradeRequest::pathValue(TradeStoredItems::jsessionid()), v(loginAccount)}),
      "trade_userPlatLogin");
}

void TradeService::tradeQuerySignContractList(const std::string& authId) {
  send(TradeRequest::fill("%@;jsessionid=%@?funcNo=800107&authid=%@",
                          {tradeLoginServer_, TradeRequest::pathValue(TradeStoredItems::jsessionid()), v(authId)}),
       "trade_QuerySignContractList");
}

// Opens the trade session, so it sends no jsessionid and takes the station text straight from the
// stored items. If getTicketImg was never called, mobileKey_ is still empty and "mobileKey=" goes
// out without a value.
void TradeService::doLoginWithEntrustWay(const std::string& entrustWay, const std::string& inputType,
                                         const std::string& inputContent, const std::string& password,
                                         const std::string& ticket) {
  send(TradeRequest::fill("%@?funcNo=300100&entrust_way=%@&input_type=%@&input_content=%@&password=%@&ticket=%@"
                          "&ticketFlag=1&mobileKey=%@&op_station=%@&content_type=&auth_type=&auth_source=&branch_no="
                          "&auth_key=&auth_bind_station=",
                          {tradeLoginServer_, v(entrustWay), v(inputType), v(inputContent), v(password), v(ticket),
                           v(mobileKey_), v(TradeStoredItems::stationText())}),
       "trade_login");
}

// The two empty texts in the list must stay: fill pairs placeholders and texts by position, and
// without the first one the stock code would land in stock_account.
void TradeService::GetSecuritiesPositionsWithStockAccount(const std::string& /*stockAccount*/,
                                                          const std::string& stockCode,
                                                          const std::string& /*exchangeType*/) {
  // The firm's servlet is sent both fields empty, whatever the caller
  // gives: the session names the account, and every holding comes back.
  send(TradeRequest::fill("%@%@&stock_account=%@&funcNo=301503&stock_code=%@&exchange_type=%@",
                          {tradeServer_, commonInput(), "", v(stockCode), ""}),
       "trade_securities_positions_query");
}

void TradeService::GetCapitalAccountWithMoneyType(const std::string& moneyType) {
  send(TradeRequest::fill("%@%@&funcNo=301504&money_type=%@", {tradeServer_, commonInput(), v(moneyType)}),
       "trade_capital_account_inquiry");
}

void TradeService::GetMaxBuyQuantityWithEntrustBS(const std::string& entrustBs, const std::string& stockCode,
                                                  const std::string& entrustPrice) {
  send(TradeRequest::fill("%@%@&funcNo=301514&entrust_bs=%@&stock_code=%@&entrust_price=%@",
                          {tradeServer_, commonInput(), v(entrustBs), v(stockCode), v(entrustPrice)}),
       "trade_max_buy_quantity_inquiry");
}

// All six arguments are strings, so the compiler cannot notice a swapped pair. The list must keep
// the order of the placeholders, which here is also the order of the parameters.
void TradeService::DoCommonDelegateWithEntrustBS(const std::string& entrustBs, const std::string& exchangeType,
                                                 const std::string& stockAccount, const std::string& stockCode,
                                                 const std::string& entrustPrice, const std::string& entrustAmount) {
  send(TradeRequest::fill("%@%@&funcNo=301501&entrust_bs=%@&exchange_type=%@&stock_account=%@&stock_code=%@"
                          "&entrust_price=%@&entrust_amount=%@",
                          {tradeServer_, commonInput(), v(entrustBs), v(exchangeType), v(stockAccount), v(stockCode),
                           v(entrustPrice), v(entrustAmount)}),
       "trade_common_delegate");
}

// Has nothing to add to the shared parameters; the session alone decides whose orders come back.
void TradeService::DoCheckDelegateWithEntrustBS() {
  send(TradeRequest::fill("%@%@&funcNo=301515", {tradeServer_, commonInput()}), "trade_check_delegate");
}

void TradeService::DoCancelDelegateWithEntrustNo(const std::string& entrustNo, const std::string& batchFlag,
                                                 const std::string& exchangeType) {
  send(TradeRequest::fill("%@%@&funcNo=301502&entrust_no=%@&batch_flag=%@&exchange_type=%@",
                          {tradeServer_, commonInput(), v(entrustNo), v(batchFlag), v(exchangeType)}),
       "trade_cancel_delegate");
}

// The dates go out as begin_date and end_date, while the order, trade and transfer histories below
// use begin_time and end_time for the same kind of argument.
void TradeService::getFundsFlowWithMoneyType(const std::string& moneyType, const std::string& beginDate,
                                             const std::string& endDate) {
  send(TradeRequest::fill("%@%@&funcNo=301505&money_type=%@&begin_date=%@&end_date=%@",
                          {tradeServer_, commonInput(), v(moneyType), v(beginDate), v(endDate)}),
       "trade_funds_flow_query");
}

// The quote servlet takes other shared parameters than the trade servlet, so this builds its
// address from single fields of publicInfo_. Without commonInput it has to call refreshPublicInfo
// itself, or the session could be stale. kStockSearchTypes goes in unescaped, because v would turn
// its colons into %3A.
void TradeService::getStockList(const std::string& searchText) {
  refreshPublicInfo();
  send(TradeRequest::fill("%@;jsessionid=%@?&funcno=20007&op_station=%@&version=1&q=%@&type=%@&count=10",
                          {kQuoteServer, TradeRequest::pathValue(publicInfo_.jsessionid), v(publicInfo_.op_station),
                           v(searchText), kStockSearchTypes}),
       "trade_getStockList");
}

// Takes several codes in one text: "SH:600000|SZ:000001" leaves as SH%3A600000%7CSZ%3A000001. The
// "&" right after the "?" makes an empty first parameter, which functionNumber skips when it looks
// for the number to log.
void TradeService::getStockInfo(const std::string& codeList) {
  refreshPublicInfo();
  send(TradeRequest::fill("%@;jsessionid=%@?&funcno=20010&op_station=%@&version=1&code_list=%@&type=%@&count=10",
                          {kQuoteServer, TradeRequest::pathValue(publicInfo_.jsessionid), v(publicInfo_.op_station),
                           v(codeList), kStockSearchTypes}),
       "trade_getStockInfo");
}

// Today's orders need no dates; queryStockHistoryTrust asks for a period under a function number
// of its own. The trade queries below are split the same way.
void TradeService::queryStockTodayTrust(const std::string& entrustBs) {
  send(TradeRequest::fill("%@%@&funcNo=301508&entrust_bs=%@", {tradeServer_, commonInput(), v(entrustBs)}),
       "trade_queryStockTodayTrust");
}

void TradeService::queryStockHistoryTrust(const std::string& entrustBs, const std::string& beginTime,
                                          const std::string& endTime) {
  send(TradeRequest::fill("%@%@&funcNo=301510&entrust_bs=%@&begin_time=%@&end_time=%@",
                          {tradeServer_, commonInput(), v(entrustBs), v(beginTime), v(endTime)}),
       "trade_queryStockHistoryTrust");
}

void TradeService::queryStockTodayTrade(const std::string& entrustBs) {
  send(TradeRequest::fill("%@%@&funcNo=301509&entrust_bs=%@", {tradeServer_, commonInput(), v(entrustBs)}),
       "trade_queryStockTodayTrade");
}

void TradeService::queryStockHistoryTrade(const std::string& entrustBs, const std::string& beginTime,
                                          const std::string& endTime) {
  send(TradeRequest::fill("%@%@&funcNo=301511&entrust_bs=%@&begin_time=%@&end_time=%@",
                          {tradeServer_, commonInput(), v(entrustBs), v(beginTime), v(endTime)}),
       "trade_queryStockHistoryTrade");
}

// The type is a number and needs no escaping, unlike both passwords. The parameter is spelled
// passowrd_type in the request test as well, which compares it byte for byte.
void TradeService::tradeUpdatePassword(int32_t passwordType, const std::string& passwordOld,
                                       const std::string& passwordNew) {
  send(TradeRequest::fill("%@%@&funcNo=300101&passowrd_type=%d&password_old=%@&password_new=%@",
                          {tradeServer_, commonInput(), std::to_string(passwordType), v(passwordOld), v(passwordNew)}),
       "trade_updatePassword");
}

void TradeService::transferQueryAccounts(const std::string& bankCode, const std::string& moneyType) {
  send(TradeRequest::fill("%@%@&funcNo=300200&bank_code=%@&money_type=%@",
                          {tradeServer_, commonInput(), v(bankCode), v(moneyType)}),
       "trade_transferQueryAccounts");
}

void TradeService::transferQuery(const std::string& moneyType, const std::string& beginTime, const std::string& endTime,
                                 const std::string& transferDirection) {
  send(TradeRequest::fill("%@%@&funcNo=300203&money_type=%@&begin_time=%@&end_time=%@&transfer_direction=%@",
                          {tradeServer_, commonInput(), v(moneyType), v(beginTime), v(endTime), v(transferDirection)}),
       "trade_transferQuery");
}

// Seven strings matched by position alone. Swapping the two passwords would still compile and send
// a well-formed request, so check this list against the pattern after each change.
void TradeService::transferSubmit(const std::string& bankCode, const std::string& moneyType,
                                  const std::string& transferDirection, const std::string& tranamt,
                                  const std::string& fundPassword, const std::string& bankPassword,
                                  const std::string& clientAccount) {
  send(TradeRequest::fill("%@%@&funcNo=300202&bank_code=%@&money_type=%@&transfer_direction=%@&tranamt=%@"
                          "&fund_password=%@&bank_password=%@&client_account=%@",
                          {tradeServer_, commonInput(), v(bankCode), v(moneyType), v(transferDirection), v(tranamt),
                           v(fundPassword), v(bankPassword), v(clientAccount)}),
       "trade_transferSubmit");
}

// Needs no login: the address has neither session nor shared parameters. kWeixinPk goes in
// unescaped, so it may hold only characters that are valid in a query.
void TradeService::getWeizxList(int32_t curPage, int32_t numPerPage) {
  send(TradeRequest::fill("%@?funcNo=1000921&curPage=%d&numPerPage=%d&weixin_pk=%@",
                          {kWeizxServer, std::to_string(curPage), std::to_string(numPerPage), kWeixinPk}),
       "request_getWeizxList");
}

void TradeService::getWeizxContent(const std::string& articleId, const std::string& title) {
  send(TradeRequest::fill("%@?funcNo=1000922&id=%@&title=%@", {kWeizxServer, v(articleId), v(title)}),
       "request_getWeizxContent");
}

void TradeService::getIsActivedState(const std::string& phone, const std::string& hardID) {
  send(TradeRequest::fill("%@?funcNo=901931&phone=%@&hardsn=%@", {kProductionServer, v(phone), v(hardID)}),
       "request_getIsActivedState");
}

// Only the version number varies; the other two parameters are fixed in the pattern.
void TradeService::doAutoUpdate(int32_t versionsn) {
  send(TradeRequest::fill("%@?funcNo=901910&versionsn=%d&chancel=2&type=2",
                          {kProductionServer, std::to_string(versionsn)}),
       "request_doAutoUpdate");
}

// The queue is shared with other services, so the requests to cancel are picked by this object's
// address.
void TradeService::cancel() { HttpServiceFactory::shareInstance()->cancelAllRequestForDataBackService(this); }

// Gets the delegate as a pointer that may be null, unlike deliverQuote: the stored key values are
// useful even when nobody is left to be told.
void TradeService::deliverKey(const TradeAnswer& answer, const std::shared_ptr<TradeServiceDelegate>& delegate) {
  // A failed key request stores nothing and says nothing.
  if (!answer.success || answer.envelope.rows.empty()) return;
  // The check above guarantees at least one row, so index 0 exists.
  const Json& row = answer.envelope.rows[0];
  if (row.is_object()) {
    auto store = [&](const char* key, const char* item) {
      auto it = row.find(key);
      // Missing, non-string and empty values are skipped, so they leave the item stored earlier
      // untouched.
      if (it != row.end() && it->is_string() && !it->get_ref<const std::string&>().empty()) {
        StorageUtil::setItemWithKey(item, *it);
      }
    };
    store("modulus", TradeStoredItems::kKeyModulus);
    store("publicExponent", TradeStoredItems::kKeyPublicExponent);
  }
  // Comes after the storing, so a delegate that reads the items inside this callback finds the new
  // values.
  if (delegate) delegate->tradeKey(true, answer.message);
}

// Parses the raw reply a second time, because the error number and text sit in other places than
// in a trade reply. The message that httpServiceDataDidBack worked out is not used.
void TradeService::deliverQuote(const Json& reply, const std::string& name, TradeServiceDelegate& delegate) {
  // The quote servlet answers in the quote envelope.
  TradeAnswer answer(reply);
  // Anything but a JSON object has no envelope to read, so the delegate gets the general network
  // message.
  if (!reply.is_object()) {
    answer.message = kNetworkMessage;
  } else {
    answer.message = ServletEnvelope::quoteErrorInfo(reply);
    // Either envelope may report success: a quote error number of 0 is enough, and a success that
    // TradeAnswer already found is kept.
    answer.success = answer.success || ServletEnvelope::quoteErrorNo(reply) == 0;
  }
  // Only two names lead here, so the else branch stands for trade_getStockInfo. A third quote
  // request would need a test of its own here and in httpServiceDataDidBack.
  if (name == "trade_getStockList") {
    delegate.tradeGetStockListSuc(answer.success, answer.message, answer.list(&T::parseStockList));
  } else {
    delegate.tradeGetStockInfo(answer.success, answer.message, answer.first(&T::parseStockInfo));
  }
}

// Receives the reply to each request this class sends and passes it on by name. Locking the weak
// pointer once at the top keeps the delegate alive until its callback has returned.
void TradeService::httpServiceDataDidBack(const Json& data, const std::string& name, const Json& /*userInfo*/) {
  auto delegate = delegate_.lock();
  TradeAnswer answer(data);
  // A failure without a text of its own gets the general one; a message from the server is kept.
  if (!answer.success && !answer.message) answer.message = kNetworkMessage;
  // Has to stand before the null check below, or the key values would be lost once the delegate is
  // gone.
  if (name == "trade_key") {
    deliverKey(answer, delegate);
    return;
  }
  if (!delegate) return;
  if (name == "trade_getStockList" || name == "trade_getStockInfo") {
    // Passes the raw data, not the parsed answer, since deliverQuote reads the quote envelope
    // itself.
    deliverQuote(data, name, *delegate);
    return;
  }
  auto branch = branches().find(name);
  // The table holds plain functions without a pointer to the service, so the answer and the
  // delegate are all a branch can use.
  if (branch != branches().end()) branch->second(answer, *delegate);
}
