#pragma once

#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "quotes/data/HQReply.h"
#include "quotes/data/HQRowReader.h"
#include "quotes/data/_HQDataConvert_.h"
#include "quotes/data/_HQData_.h"

// The row loop every converter shares: read the envelope, then make one bean
// per row of its "results" inside its own guard. A row that throws is
// dropped and logged with `logLine` ("%@" replaced by the row); the loop
// goes on. A
// reply that says success but whose rows none could read is a failure, like
// an unreadable envelope: callers keep what they had instead of taking an
// empty or garbled list for the truth.

// Writes the log line with the value's printed form in place of "%@".
void hqLogWithValue(std::string_view logLine, const nlohmann::json& value);

// Writes the log line with "共<count>行超出范围,已丢弃" (the rows dropped as
// having no place in the list) in place of "%@".
void hqLogSurplusRows(std::string_view logLine, size_t count);

// Error -9999, "行情数据解析异常!请重试".
void hqMarkUnreadable(HQDataHead& data);

// Thrown by a fill for a row that reads well but has no place in the list
// (a time-line minute out of order, outside the session or past the last
// day): dropped like an unreadable row, but logged once per reply with the
// first such row and their count, so a flood of them cannot flood the log.
struct HQSurplusRow : HQBadRow {
  using HQBadRow::HQBadRow;
};

namespace hqloop {

// Adds a new bean at the end of the list and gives it to be filled.
template <class T>
struct BeanOf {
  static T& add(std::vector<T>& list) { return list.emplace_back(); }
};

template <class T>
struct BeanOf<std::shared_ptr<T>> {
  static T& add(std::vector<std::shared_ptr<T>>& list) { return *list.emplace_back(std::make_shared<T>()); }
};

}  // namespace hqloop

// Reads the envelope into `data` and gives its "results", or nullptr when
// there is no reply, the envelope is unreadable or it has no results.
const HQCell* hqReadEnvelope(HQDataHead& data, const HQReply& reply);

// `fill(const HQRowValue& row, Bean& bean)` reads one row into a new bean
// and throws when the row does not fit.
template <class Bean, class Fill>
void hqConvertRows(const HQReply& reply, _HQData_<Bean>& data, std::string_view logLine, Fill&& fill) {
  using Maker = hqloop::BeanOf<Bean>;
  const HQCell* rows = hqReadEnvelope(data, reply);
  std::vector<Bean> result;
  if (rows && rows->kind == HQCell::Kind::Array) {
    result.reserve(rows->size);
    size_t surplus = 0;
    reply.forEachRow(*rows, [&](const HQRowValue& row) {
      // Made in place; a row that does not fit takes its bean back out.
      const size_t before = result.size();
      try {
        fill(row, Maker::add(result));
      } catch (const HQSurplusRow&) {
        if (result.size() > before) result.pop_back();
        if (surplus++ == 0) hqLogWithValue(logLine, row.self.tree());
      } catch (const std::exception&) {
        if (result.size() > before) result.pop_back();
        hqLogWithValue(logLine, row.self.tree());
      }
    });
    if (surplus > 1) hqLogSurplusRows(logLine, surplus);
    // A reserve for a list that was mostly dropped is given back.
    if (result.capacity() > 2 * result.size() + 64) result.shrink_to_fit();
  } else if (rows && !rows->isNull()) {
    // "results" that is no list of rows: nothing to convert.
    hqLogWithValue(logLine, rows->tree());
  }
  const bool rowsCame = rows && !rows->isNull() && (rows->kind != HQCell::Kind::Array || rows->size > 0);
  if (rowsCame && result.empty() && !data.isFail()) hqMarkUnreadable(data);
  data.data = std::move(result);
}
