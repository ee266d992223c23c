// Any bytes as a quote reply: the text that parses goes through the envelope
// and every converter, the rest arrives as no reply. Nothing may throw or
// crash, every row of a list of results is either a bean or one logged
// line, and a reply that says success keeps it only with a bean to show.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "quotes/data/HQPushDataConvert.h"
#include "quotes/data/_HQDataConvert_.h"
#include "quotes/data/_HQ_stock_info.h"

namespace {

size_t loggedLines = 0;

template <class Bean>
void check(const nlohmann::json& reply, void (*convert)(const nlohmann::json&, _HQData_<Bean>&)) {
  _HQData_<Bean> data;
  loggedLines = 0;
  convert(reply, data);
  if (data.errorNo == -9999 && data.errorInfo != "行情数据解析异常!请重试") std::abort();
  if (data.origData.is_array()) {
    // An unreadable envelope keeps no rows and logs one line of its own.
    size_t headLines = data.errorNo == -9999 && data.origData.empty() ? 1 : 0;
    if (data.data.size() + loggedLines - headLines != data.origData.size()) std::abort();
    if (!data.isFail() && !data.origData.empty() && data.data.empty()) std::abort();
  } else if (!data.data.empty()) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static bool quiet = [] {
    pf::setLogSink([](std::string_view) { ++loggedLines; });
    return true;
  }();
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(bytes), size);
  // Read as the request queue reads a reply.
  nlohmann::json reply = pf::parseJson(text);
  if (reply.is_discarded()) reply = nullptr;

  using C = _HQDataConvert_;
  using P = HQPushDataConvert;
  check(reply, &C::convStockInfo);
  check(reply, &C::convPerDetailInfo);
  check(reply, &C::convHKStockDetailInfo);
  check(reply, &C::convHKStockInfo);
  check(reply, &C::convUpLeadPlat);
  check(reply, &C::convDetailInfo);
  check(reply, &C::convTimeData);
  check(reply, &C::convKData);
  check(reply, &C::convEx_rightData);
  check(reply, &C::convTradeHis);
  check(reply, &C::convTradeInfo);
  check(reply, &C::convStockTime);
  check(reply, &C::convStockBase);
  check(reply, &C::convHKStockBase);
  check(reply, &C::convBKBaseInfo);
  check(reply, &C::convBKDetailInfo);
  check(reply, &C::convFinanceInfo);
  check(reply, &C::convFlowsInfo);
  check(reply, &C::convNewShareDateInfo);
  check(reply, &P::convTimeData_push);
  check(reply, &P::convTradeHis_push);
  check(reply, &P::convTradeInfo_push);

  // The watch list has its own loop: it only must not fail.
  _HQDataConvert_::StockInfoList watch;
  C::convServerSelStockInfo(reply, watch);
  // Archive bytes of any shape.
  (void)_HQ_stock_info::arrayFromData(text);
  return 0;
}
