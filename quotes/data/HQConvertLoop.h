#pragma once

#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "quotes/data/HQRowReader.h"
#include "quotes/data/_HQDataConvert_.h"
#include "quotes/data/_HQData_.h"

// The row loop every converter shares: read the envelope, then make one bean
// per row of origData inside its own guard. A row that throws is dropped and
// logged with `logLine` ("%@" replaced by the row); the loop goes on. A
// reply that says success but whose rows none could read is a failure, like
// an unreadable envelope: callers keep what they had instead of taking an
// empty or garbled list for the truth.

// Writes the log line with the value's printed form in place of "%@".
void hqLogWithValue(std::string_view logLine, const nlohmann::json& value);

// Error -9999, "行情数据解析异常!请重试".
void hqMarkUnreadable(HQDataHead& data);

namespace hqloop {

template <class T>
struct BeanOf {
  using Type = T;
  static T make() { return T{}; }
  static T& ref(T& bean) { return bean; }
};

template <class T>
struct BeanOf<std::shared_ptr<T>> {
  using Type = T;
  static std::shared_ptr<T> make() { return std::make_shared<T>(); }
  static T& ref(std::shared_ptr<T>& bean) { return *bean; }
};

}  // namespace hqloop

// `fill(const nlohmann::json& row, Bean& bean)` reads one row into a new
// bean and throws when the row does not fit.
template <class Bean, class Fill>
void hqConvertRows(const nlohmann::json& reply, _HQData_<Bean>& data, std::string_view logLine, Fill&& fill) {
  using Maker = hqloop::BeanOf<Bean>;
  _HQDataConvert_::convHeadtoData(data, reply);
  std::vector<Bean> result;
  const nlohmann::json& rows = data.origData;
  if (rows.is_array()) {
    result.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      try {
        Bean bean = Maker::make();
        fill(rows[i], Maker::ref(bean));
        result.push_back(std::move(bean));
      } catch (const std::exception&) {
        hqLogWithValue(logLine, rows[i]);
      }
    }
  } else if (!rows.is_null()) {
    // "results" that is no list of rows: nothing to convert.
    hqLogWithValue(logLine, rows);
  }
  const bool rowsCameButNoneRead = rows.is_array() ? !rows.empty() && result.empty() : !rows.is_null();
  if (rowsCameButNoneRead && !data.isFail()) hqMarkUnreadable(data);
  data.data = std::move(result);
}
