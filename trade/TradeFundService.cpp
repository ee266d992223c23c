/*
 * Turns each fund operation into a servlet URL and hands the answer to the matching delegate
 * callback. A request method fills a template with base(), a function number and its arguments,
 * then sends it under a name. That name comes back with the answer in httpServiceDataDidBack,
 * which looks it up in fundBranches() to choose the parser and callback. The common input in
 * publicParams_ is shared by all requests and refreshed from the stored session for each one.
 */
#include "trade/TradeFundService.h"

#include <functional>
#include <map>
#include <utility>

#include "VXLib/NETWORK/HttpServiceFactory.h"
#include "trade/TradeAnswer.h"
#include "trade/TradeRequest.h"
#include "trade/TradeService.h"
#include "trade/TradeStoredItems.h"

using Json = nlohmann::json;

namespace {

using FundBranch = std::function<void(const TradeAnswer&, TradeServiceDelegate&)>;
using T = TradeDataTransfer;

// The spaces count, the last one included: escaped, the text goes out as 2%7C%20%7C%20, and the
// tests compare the whole query.
constexpr const char* kFundStation = "2| | ";

// Each caller-supplied argument passes through here on its way into a template. base() does not,
// because its input is already escaped.
std::string fundText(std::string_view text) { return TradeRequest::value(text); }

// The keys must equal the names given to send() below letter for letter. Nothing checks this at
// compile time, and an answer whose name is not found reaches no callback. A new request needs an
// entry here as well as its method.
const std::map<std::string, FundBranch>& fundBranches() {
  // Built once, when the first answer with a live delegate arrives. The lambdas capture nothing
  // and get the answer and delegate as arguments, so one table serves all services.
  static const std::map<std::string, FundBranch> table = {
      {"fund_queryFundPositionData",
       [](const TradeAnswer& a, TradeServiceDelegate& d) {
         // list() makes records from the rows under "results". A failed answer passes no list,
         // even if its reply contains rows, as the tests show.
         d.fundQueryFundPositionData(a.success, a.message, a.list(&T::parseFundPositionData));
       }},
      {"fund_getFundInfo",
       [](const TradeAnswer& a, TradeServiceDelegate& d) {
         // Takes the first row only. With an empty "results" the answer still succeeds but has no
         // record, so the delegate must check the record as well as the success flag.
         d.fundGetFundInfo(a.success, a.message, a.first(&T::parseFundInfo));
       }},
      {"fund_submitFundOrder",
       [](const TradeAnswer& a, TradeServiceDelegate& d) { d.fundSubmitFundOrder(a.success, a.message); }},
      {"fund_getSubScriptionBuy",
       [](const TradeAnswer& a, TradeServiceDelegate& d) { d.fundGetSubScriptionBuy(a.success, a.message); }},
      {"fund_getpurchaseBuy",
       [](const TradeAnswer& a, TradeServiceDelegate& d) { d.fundGetpurchaseBuy(a.success, a.message); }},
      // The cancellable orders are orders like the day's: FundTrust records.
      {"fund_queryFundCancelOrder",
       [](const TradeAnswer& a, TradeServiceDelegate& d) {
         d.fundQueryFundCancelOrder(a.success, a.message, a.list(&T::parseFundTrust));
       }},
      {"fund_cancelFundOrder",
       [](const TradeAnswer& a, TradeServiceDelegate& d) { d.fundCancelFundOrder(a.success, a.message); }},
      {"fund_queryFundTodayTrust",
       [](const TradeAnswer& a, TradeServiceDelegate& d) {
         d.fundQueryFundTodayTrust(a.success, a.message, a.list(&T::parseFundTrust));
       }},
      {"fund_queryFundHistoryTrust",
       [](const TradeAnswer& a, TradeServiceDelegate& d) {
         d.fundQueryFundHistoryTrust(a.success, a.message, a.list(&T::parseFundTrust));
       }},
      {"fund_queryFundTodayTrade",
       [](const TradeAnswer& a, TradeServiceDelegate& d) {
         d.fundQueryFundTodayTrade(a.success, a.message, a.list(&T::parseFundTrade));
       }},
      {"fund_queryFundHistoryTrade",
       [](const TradeAnswer& a, TradeServiceDelegate& d) {
         d.fundQueryFundHistoryTrade(a.success, a.message, a.list(&T::parseFundTrade));
       }},
      {"fund_getFundHasCompany",
       [](const TradeAnswer& a, TradeServiceDelegate& d) {
         d.fundGetFundHasCompany(a.success, a.message, a.list(&T::parseFundHasCompany));
       }},
      {"fund_getFundCompany",
       [](const TradeAnswer& a, TradeServiceDelegate& d) {
         d.fundGetFundCompany(a.success, a.message, a.list(&T::parseFundCompany));
       }},
      {"fund_openFundAccount",
       [](const TradeAnswer& a, TradeServiceDelegate& d) { d.fundOpenFundAccount(a.success, a.message); }},
  };
  return table;
}

}  // namespace

// send() calls shared_from_this(), which needs a shared_ptr owner and throws std::bad_weak_ptr
// without one; creating the object here provides it. make_shared needs a public constructor, and
// the Passkey argument keeps others from calling that.
std::shared_ptr<TradeFundService> TradeFundService::initWithDelegate(std::weak_ptr<TradeServiceDelegate> delegate) {
  return std::make_shared<TradeFundService>(Passkey{}, std::move(delegate));
}

// publicParams_ stays as default-built until the first request or retPublicIpnutString() refreshes
// it.
TradeFundService::TradeFundService(Passkey, std::weak_ptr<TradeServiceDelegate> delegate)
    : delegate_(std::move(delegate)), tradeServer_(TradeService::kTradeServer) {}

// Reads the session anew each time, so a login between two requests shows in the second. Without a
// session an empty result is taken, and the request still goes out with empty values such as
// "branch_no=".
void TradeFundService::refreshPublicParams() {
  publicParams_.takeSession(TradeStoredItems::session().value_or(TradeLoginResults()), kFundStation);
}

// Meant for reading, not for a URL: base() uses the escaped form.
std::string TradeFundService::retPublicIpnutString() {
  refreshPublicParams();
  return publicParams_.inputText();
}

// The refresh has to come first, or the URL would carry the session of the request before.
std::string TradeFundService::base() {
  refreshPublicParams();
  return tradeServer_ + publicParams_.escapedInputText();
}

// Registers this service as receiver of the answer; name is what later selects the branch.
void TradeFundService::send(const std::string& url, const char* name) {
  TradeRequest::send(url, name, shared_from_this());
}

// fill() puts the values into the %@ places in order, so their number and order must match the
// template. For "000001" and "80000222" the end reads
// &funcNo=302012&fund_code=000001&fundCompany=80000222.
void TradeFundService::queryFundPositionData(const std::string& fundCode, const std::string& fundCompany) {
  send(TradeRequest::fill("%@&funcNo=302012&fund_code=%@&fundCompany=%@",
                          {base(), fundText(fundCode), fundText(fundCompany)}),
       "fund_queryFundPositionData");
}

// Differs from the holdings query in funcNo and name. The two belong together: changing one alone
// would run an answer through the wrong parser.
void TradeFundService::getFundInfo(const std::string& fundCode, const std::string& fundCompany) {
  send(TradeRequest::fill("%@&funcNo=302005&fund_code=%@&fundCompany=%@",
                          {base(), fundText(fundCode), fundText(fundCompany)}),
       "fund_getFundInfo");
}

// The delegate learns just success and message; no order record comes back. The new order has to
// be looked up with a query.
void TradeFundService::submitFundOrder(const std::string& fundCode, const std::string& fundCompany,
                                       const std::string& amount, const std::string& exceedflag) {
  send(TradeRequest::fill("%@&funcNo=302008&fund_code=%@&fundCompany=%@&amount=%@&exceedflag=%@",
                          {base(), fundText(fundCode), fundText(fundCompany), fundText(amount), fundText(exceedflag)}),
       "fund_submitFundOrder");
}

// All five parameters are strings, so exchanged arguments, amount and balance for instance,
// compile unnoticed.
void TradeFundService::getSubScriptionBuy(const std::string& fundCode, const std::string& fundCompany,
                                          const std::string& amount, const std::string& balance,
                                          const std::string& flag) {
  send(TradeRequest::fill(
           "%@&funcNo=302006&fund_code=%@&fundCompany=%@&amount=%@&balance=%@&flag=%@",
           {base(), fundText(fundCode), fundText(fundCompany), fundText(amount), fundText(balance), fundText(flag)}),
       "fund_getSubScriptionBuy");
}

// The third value goes out as auto_buy where getSubScriptionBuy sends amount. The small p in the
// name is repeated in the table key.
void TradeFundService::getpurchaseBuy(const std::string& fundCode, const std::string& fundCompany,
                                      const std::string& autoBuy, const std::string& balance, const std::string& flag) {
  send(TradeRequest::fill(
           "%@&funcNo=302007&fund_code=%@&fundCompany=%@&auto_buy=%@&balance=%@&flag=%@",
           {base(), fundText(fundCode), fundText(fundCompany), fundText(autoBuy), fundText(balance), fundText(flag)}),
       "fund_getpurchaseBuy");
}

// Lists orders and changes none; cancelFundOrder does the cancelling.
void TradeFundService::queryFundCancelOrder(const std::string& fundCode, const std::string& fundCompany,
                                            const std::string& businessFlag) {
  send(TradeRequest::fill("%@&funcNo=302019&fund_code=%@&fundCompany=%@&business_flag=%@",
                          {base(), fundText(fundCode), fundText(fundCompany), fundText(businessFlag)}),
       "fund_queryFundCancelOrder");
}

// Names the order by fund code, allot date and order number, without the company the queries ask
// for.
void TradeFundService::cancelFundOrder(const std::string& fundCode, const std::string& allotDate,
                                       const std::string& entrustNo) {
  send(TradeRequest::fill("%@&funcNo=302009&fund_code=%@&allot_date=%@&entrust_no=%@",
                          {base(), fundText(fundCode), fundText(allotDate), fundText(entrustNo)}),
       "fund_cancelFundOrder");
}

void TradeFundService::queryFundTodayTrust(const std::string& fundCode, const std::string& fundCompany,
                                           const std::string& businessFlag) {
  send(TradeRequest::fill("%@&funcNo=302011&fund_code=%@&fundCompany=%@&business_flag=%@",
                          {base(), fundText(fundCode), fundText(fundCompany), fundText(businessFlag)}),
       "fund_queryFundTodayTrust");
}

// The dates are passed on without a check of their format or order.
void TradeFundService::queryFundHistoryTrust(const std::string& fundCode, const std::string& fundCompany,
                                             const std::string& businessFlag, const std::string& beginDate,
                                             const std::string& endDate) {
  send(TradeRequest::fill("%@&funcNo=302014&fund_code=%@&fundCompany=%@&business_flag=%@&begin_date=%@&end_date=%@",
                          {base(), fundText(fundCode), fundText(fundCompany), fundText(businessFlag),
                           fundText(beginDate), fundText(endDate)}),
       "fund_queryFundHistoryTrust");
}

// Takes no business flag, unlike the history query of deals below.
void TradeFundService::queryFundTodayTrade(const std::string& fundCode, const std::string& fundCompany) {
  send(TradeRequest::fill("%@&funcNo=302013&fund_code=%@&fundCompany=%@",
                          {base(), fundText(fundCode), fundText(fundCompany)}),
       "fund_queryFundTodayTrade");
}

void TradeFundService::queryFundHistoryTrade(const std::string& fundCode, const std::string& fundCompany,
                                             const std::string& businessFlag, const std::string& beginDate,
                                             const std::string& endDate) {
  send(TradeRequest::fill("%@&funcNo=302015&fund_code=%@&fundCompany=%@&business_flag=%@&begin_date=%@&end_date=%@",
                          {base(), fundText(fundCode), fundText(fundCompany), fundText(businessFlag),
                           fundText(beginDate), fundText(endDate)}),
       "fund_queryFundHistoryTrade");
}

// This request and the two below send the company as fund_company, while the fund requests above
// write fundCompany. The keys are not interchangeable.
void TradeFundService::getFundHasCompany(const std::string& fundCompany) {
  send(TradeRequest::fill("%@&funcNo=302001&fund_company=%@", {base(), fundText(fundCompany)}),
       "fund_getFundHasCompany");
}

void TradeFundService::getFundCompany(const std::string& fundCompany) {
  send(TradeRequest::fill("%@&funcNo=302004&fund_company=%@", {base(), fundText(fundCompany)}), "fund_getFundCompany");
}

void TradeFundService::openFundAccount(const std::string& fundCompany) {
  send(TradeRequest::fill("%@&funcNo=302030&fund_company=%@", {base(), fundText(fundCompany)}), "fund_openFundAccount");
}

// Leaves the service's own state alone, so new requests can be sent afterwards.
void TradeFundService::cancel() { HttpServiceFactory::shareInstance()->cancelAllRequestForDataBackService(this); }

void TradeFundService::httpServiceDataDidBack(const Json& data, const std::string& name, const Json& /*userInfo*/) {
  // The locked pointer keeps the delegate alive until its callback returns. If it is already gone,
  // the answer is dropped unread.
  auto delegate = delegate_.lock();
  if (!delegate) return;
  TradeAnswer answer(data);
  auto branch = fundBranches().find(name);
  // An unknown name is ignored without a callback.
  if (branch != fundBranches().end()) branch->second(answer, *delegate);
}
