#include "quotes/data/_HQDataConvert_.h"

#include <cmath>
#include <optional>
#include <string>

#include "platform/foundation/Log.h"
#include "quotes/data/HQConvertLoop.h"
#include "store/NSMutableDictionaryDataRow.h"

using Json = nlohmann::json;

void hqLogWithValue(std::string_view logLine, const Json& value) {
  // Printed without throwing whatever the value holds (bytes that are no
  // UTF-8 are replaced).
  std::string printed =
      value.is_string() ? value.get<std::string>() : value.dump(-1, ' ', false, Json::error_handler_t::replace);
  std::string line(logLine);
  size_t at = line.find("%@");
  if (at != std::string::npos) line.replace(at, 2, printed);
  pf::log(line);
}

void hqMarkUnreadable(HQDataHead& data) {
  data.errorNo = -9999;
  data.errorInfo = "行情数据解析异常!请重试";
}

namespace {

// "errorNo" as an integer: a number (cut toward zero) or the leading number
// of a text; anything else, or a number beyond 32 bits, is unreadable.
int32_t readErrorNo(const Json& value) {
  if (value.is_string()) return NSMutableDictionaryDataRow::intValue(value.get_ref<const std::string&>());
  if (value.is_number() || value.is_boolean()) return hqread::integer(value);
  throw HQBadRow("errorNo is no number");
}

}  // namespace

void _HQDataConvert_::convHeadtoData(HQDataHead& data, const Json& reply) {
  if (reply.is_null()) {
    data.origData = Json();
    data.errorNo = -1;
    data.errorInfo = "网络不可用，请检查您的网络！";
    return;
  }
  try {
    if (!reply.is_object()) throw HQBadRow("reply is no envelope");
    int32_t errorNo = 0;
    if (auto it = reply.find("errorNo"); it != reply.end()) errorNo = readErrorNo(*it);
    std::optional<std::string> errorInfo;
    if (auto it = reply.find("errorInfo"); it != reply.end()) errorInfo = hqread::text(*it);
    auto results = reply.find("results");
    data.origData = results == reply.end() ? Json() : *results;
    data.errorNo = errorNo;
    if (errorInfo) data.errorInfo = std::move(*errorInfo);
  } catch (const std::exception&) {
    hqMarkUnreadable(data);
    hqLogWithValue("[ERROR]行情数据包解析出错！detail:[%@]", reply);
  }
}
