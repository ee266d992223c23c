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

// Error -9999, "行情数据解析异常!请重试".
void hqMarkUnreadable(HQDataHead& data);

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
    reply.forEachRow(*rows, [&](const HQRowValue& row) {
      // Made in place; a row that does not fit takes its bean back out.
      const size_t before = result.size();
      try {
        fill(row, Maker::add(result));
      } catch (const std::exception&) {
        if (result.size() > before) result.pop_back();
        hqLogWithValue(logLine, row.self.tree());
      }
    });
  } else if (rows && !rows->isNull()) {
    // "results" that is no list of rows: nothing to convert.
    hqLogWithValue(logLine, rows->tree());
  }
  const bool rowsCame = rows && !rows->isNull() && (rows->kind != HQCell::Kind::Array || rows->size > 0);
  if (rowsCame && result.empty() && !data.isFail()) hqMarkUnreadable(data);
  data.data = std::move(result);
}
