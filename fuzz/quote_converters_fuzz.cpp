// Any bytes as a quote reply, read as the quote service reads it (the reply
// text into a flat document) and as the tree the rest of the system parses:
// both readings must give every converter the same error, beans field by
// field and log lines. Nothing may throw or crash, every row of a list of
// results is either a bean or one logged line (rows that have no place in a
// time line are logged once with their count), and a reply that says
// success keeps it only with a bean to show. A text that is no JSON is a
// data error, never the network's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "quotes/data/HQBeanFields.h"
#include "quotes/data/HQPushDataConvert.h"
#include "quotes/data/HQReplyDocument.h"
#include "quotes/data/_HQDataConvert_.h"
#include "quotes/data/_HQ_stock_info.h"

namespace {

std::vector<std::string> logged;

// Rows of the envelope's list of results, or -1 when it has none.
long rowCount(const nlohmann::json& reply) {
  if (!reply.is_object()) return -1;
  auto results = reply.find("results");
  return results != reply.end() && results->is_array() ? static_cast<long>(results->size()) : -1;
}

// Every field of every bean written out, to compare two readings without
// building a tree of each bean.
struct Digest {
  std::string out;
  void operator()(const char*, float value) { out.append(reinterpret_cast<const char*>(&value), sizeof value); }
  void operator()(const char*, int32_t value) { out.append(reinterpret_cast<const char*>(&value), sizeof value); }
  void operator()(const char*, int64_t value) { out.append(reinterpret_cast<const char*>(&value), sizeof value); }
  void operator()(const char*, const std::string& value) {
    out += std::to_string(value.size());
    out += ':';
    out += value;
  }
  void operator()(const char*, const nlohmann::json& value) {
    out += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
};

template <class Bean>
const Bean& beanOf(const Bean& bean) {
  return bean;
}

template <class Bean>
const Bean& beanOf(const std::shared_ptr<Bean>& bean) {
  return *bean;
}

// Rows the log lines tell of: one a line, but a time line's rows without a
// place are told by their first and a line with their count.
size_t loggedRows() {
  size_t rows = logged.size();
  static constexpr std::string_view kCount = "共";
  for (const std::string& line : logged) {
    size_t at = line.find(kCount);
    if (at == std::string::npos || line.find("行超出范围,已丢弃", at) == std::string::npos) continue;
    rows += std::strtoul(line.c_str() + at + kCount.size(), nullptr, 10) - 2;
  }
  return rows;
}

template <class Bean>
std::string run(const HQReply& reply, void (*convert)(const HQReply&, _HQData_<Bean>&), long rows) {
  _HQData_<Bean> data;
  logged.clear();
  convert(reply, data);
  // An unreadable envelope is marked with its own number and text (a server
  // may send -9999 itself, with a text of its own or none), keeps no rows and
  // logs one line of its own.
  const bool envelopeLogged = !logged.empty() && logged[0].rfind("[ERROR]行情数据包解析出错！", 0) == 0;
  if (envelopeLogged && (data.errorNo != -9999 || data.errorInfo != "行情数据解析异常!请重试")) std::abort();
  if (rows >= 0) {
    bool unreadable = envelopeLogged && data.data.empty() && logged.size() == 1;
    if (!unreadable && data.data.size() + loggedRows() != static_cast<size_t>(rows)) std::abort();
    if (!data.isFail() && rows > 0 && data.data.empty()) std::abort();
  } else if (!data.data.empty()) {
    std::abort();
  }
  Digest digest;
  digest(nullptr, data.errorNo);
  digest(nullptr, data.errorInfo);
  for (const auto& bean : data.data) hqfields::visit(beanOf(bean), digest);
  for (const std::string& line : logged) digest(nullptr, line);
  return std::move(digest.out);
}

template <class Bean>
void check(const HQReply& tree, const HQReply& text, long rows, void (*convert)(const HQReply&, _HQData_<Bean>&)) {
  if (!tree.present()) {
    // The tree has nothing to say of a text that is no JSON; the document
    // tells it as a data error (or, with no text at all, no connection).
    _HQData_<Bean> data;
    logged.clear();
    convert(text, data);
    const bool empty = text.textSize() == 0;
    if (!data.data.empty() || data.errorNo != (empty ? -1 : -9999)) std::abort();
    if (!empty && data.errorInfo != "行情数据解析异常!请重试") std::abort();
    return;
  }
  if (run(tree, convert, rows) != run(text, convert, rows)) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static bool quiet = [] {
    pf::setLogSink([](std::string_view line) { logged.emplace_back(line); });
    return true;
  }();
  (void)quiet;
  static HQReplyDocument reader;
  logged.clear();
  std::string_view text(reinterpret_cast<const char*>(bytes), size);
  // The tree as the request queue parses a reply of type 2; the text as the
  // quote service reads it.
  nlohmann::json parsed = pf::parseJson(text);
  if (!parsed.is_object() && !parsed.is_array()) parsed = nullptr;
  reader.read(text);
  const HQReply tree(parsed);
  const HQReply document(reader);
  const long rows = rowCount(parsed);

  using C = _HQDataConvert_;
  check(tree, document, rows, &C::convStockInfo);
  check(tree, document, rows, &C::convPerDetailInfo);
  check(tree, document, rows, &C::convHKStockDetailInfo);
  check(tree, document, rows, &C::convHKStockInfo);
  check(tree, document, rows, &C::convUpLeadPlat);
  check(tree, document, rows, &C::convDetailInfo);
  check(tree, document, rows, &C::convTimeData);
  check(tree, document, rows, &C::convFiveDayTimeData);
  check(tree, document, rows, &C::convKData);
  check(tree, document, rows, &C::convEx_rightData);
  check(tree, document, rows, &C::convTradeHis);
  check(tree, document, rows, &C::convTradeInfo);
  check(tree, document, rows, &C::convStockTime);
  check(tree, document, rows, &C::convStockBase);
  check(tree, document, rows, &C::convHKStockBase);
  check(tree, document, rows, &C::convBKBaseInfo);
  check(tree, document, rows, &C::convBKDetailInfo);
  check(tree, document, rows, &C::convFinanceInfo);
  check(tree, document, rows, &C::convFlowsInfo);
  check(tree, document, rows, &C::convNewShareDateInfo);

  // The watch list has its own loop: both readings alike, nothing more.
  C::StockInfoList fromTree, fromText;
  C::convServerSelStockInfo(tree, fromTree);
  C::convServerSelStockInfo(document, fromText);
  if (!tree.present()) fromTree.errorNo = fromText.errorNo;  // told apart above
  if (fromTree.errorNo != fromText.errorNo || fromTree.data.size() != fromText.data.size()) std::abort();
  for (size_t i = 0; i < fromTree.data.size(); ++i) {
    Digest a, b;
    hqfields::visit(*fromTree.data[i], a);
    hqfields::visit(*fromText.data[i], b);
    if (a.out != b.out) std::abort();
  }

  // The push converters read trees only.
  _HQData_<HQ_push_stock_time> time;
  _HQData_<HQ_push_trade_his> trades;
  _HQData_<HQ_push_trade_info> quote;
  HQPushDataConvert::convTimeData_push(parsed, time);
  HQPushDataConvert::convTradeHis_push(parsed, trades);
  HQPushDataConvert::convTradeInfo_push(parsed, quote);
  // Archive bytes of any shape.
  (void)_HQ_stock_info::arrayFromData(text);
  return 0;
}
