// Any bytes as the reply to any trade, fund or Hong Kong connect request:
// the first byte picks the request, the rest is the body as the request
// queue reads it. The dispatchers read the envelope and convert the rows
// for a delegate; nothing may throw or crash.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/foundation/Folders.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "trade/ServletEnvelope.h"
#include "trade/TradeFundService.h"
#include "trade/TradeGGService.h"
#include "trade/TradeService.h"

namespace {

// Overrides nothing, so each callback from a service runs the base's own body; the services only
// need an object they can call.
struct Quiet : TradeServiceDelegate {};

// The first input byte selects a position counted through these three tables in turn. Inserting or
// removing a name shifts the later ones, so a saved input would then reach another request.
constexpr const char* kTradeNames[] = {"trade_queryTicketCode",
                                       "trade_checkUserCode",
                                       "trade_bindMobile",
                                       "tabbar_info",
                                       "trade_userPlatLogin",
                                       "trade_QuerySignContractList",
                                       "trade_login",
                                       "trade_securities_positions_query",
                                       "trade_capital_account_inquiry",
                                       "trade_max_buy_quantity_inquiry",
                                       "trade_common_delegate",
                                       "trade_check_delegate",
                                       "trade_cancel_delegate",
                                       "trade_funds_flow_query",
                                       "trade_queryStockTodayTrust",
                                       "trade_queryStockHistoryTrust",
                                       "trade_queryStockTodayTrade",
                                       "trade_queryStockHistoryTrade",
                                       "trade_updatePassword",
                                       "trade_transferQueryAccounts",
                                       "trade_transferQuery",
                                       "trade_transferSubmit",
                                       "request_getWeizxList",
                                       "request_getWeizxContent",
                                       "request_getIsActivedState",
                                       "request_doAutoUpdate",
                                       "trade_key",
                                       "trade_getStockList",
                                       "trade_getStockInfo"};
// These follow the 29 trade names: a first byte of 30 gives 30 - 29 = 1, which is
// fund_getFundInfo.
constexpr const char* kFundNames[] = {
    "fund_queryFundPositionData", "fund_getFundInfo",          "fund_submitFundOrder",       "fund_getSubScriptionBuy",
    "fund_getpurchaseBuy",        "fund_queryFundCancelOrder", "fund_cancelFundOrder",       "fund_queryFundTodayTrust",
    "fund_queryFundHistoryTrust", "fund_queryFundTodayTrade",  "fund_queryFundHistoryTrade", "fund_getFundHasCompany",
    "fund_getFundCompany",        "fund_openFundAccount"};
// These come last, after 29 + 14 = 43 names: a first byte of 45 gives 45 - 43 = 2, which is
// trade_ggCancelOrder.
constexpr const char* kGGNames[] = {"trade_queryGGPosition",     "trade_queryGGCancelOrder",  "trade_ggCancelOrder",
                                    "trade_queryGGTodayTrust",   "trade_queryGGHistoryTrust", "trade_queryGGTodayTrade",
                                    "trade_queryGGHistoryTrade", "trade_getGGStockList",      "trade_getGGStockInfo",
                                    "trade_ggPlaceOrder"};

}  // namespace

// The delegate and the three services are built on the first call and kept for the life of the
// process, so state they hold carries over from one input to the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static auto delegate = [] {
    pf::setLogSink([](std::string_view) {});
    // mkdtemp writes the chosen name over the X's in place, so this must be a writable array and
    // not a pointer to a literal.
    char home[] = "/tmp/juyue-fuzz-XXXXXX";  // the login stores its session there
    if (mkdtemp(home)) pf::Folders::setHome(home);
    return std::make_shared<Quiet>();
  }();
  // Static locals are initialised in the order they are met, so the log sink and the home folder
  // are dealt with before the first service is built.
  static auto trade = TradeService::initWithDelegate(delegate);
  static auto fund = TradeFundService::initWithDelegate(delegate);
  static auto gg = TradeGGService::initWithDelegate(delegate);
  // Without this test bytes[0] would be read from an empty input and size - 1 would wrap round to
  // a huge length.
  if (size == 0) return 0;
  nlohmann::json reply = pf::parseJson(std::string_view(reinterpret_cast<const char*>(bytes) + 1, size - 1));
  // A discarded value is the JSON library's mark for a failed parse, so a body that does not parse
  // goes on as null.
  if (reply.is_discarded()) reply = nullptr;

  constexpr size_t kTrade = std::size(kTradeNames), kFund = std::size(kFundNames), kGG = std::size(kGGNames);
  // The tables hold 29 + 14 + 10 = 53 names, few enough for one byte to reach each of them; byte
  // 53 wraps round to the first.
  size_t pick = bytes[0] % (kTrade + kFund + kGG);
  if (pick < kTrade) {
    trade->httpServiceDataDidBack(reply, kTradeNames[pick], nlohmann::json::object());
  } else if (pick < kTrade + kFund) {
    fund->httpServiceDataDidBack(reply, kFundNames[pick - kTrade], nlohmann::json::object());
  } else {
    gg->httpServiceDataDidBack(reply, kGGNames[pick - kTrade - kFund], nlohmann::json::object());
  }
  (void)ServletEnvelope::readText(reply);
  (void)ServletEnvelope::readInteger(reply);
  (void)ServletEnvelope::quoteErrorNo(reply);
  (void)ServletEnvelope::quoteErrorInfo(reply);
  // No result is compared: a fault shows as an exception leaving this function or as a crash.
  return 0;
}
