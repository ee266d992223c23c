/*
 * Reads the envelope of a quote reply into the holder's error number and text and hands the
 * "results" cell on to the row converters. hqReadEnvelope first sorts out replies that failed
 * before there was anything to read, then reads the members; whatever throws there ends in the
 * same unreadable state. The log helpers put a value into a log line.
 */
#include "quotes/data/_HQDataConvert_.h"

#include <cmath>
#include <optional>
#include <string>

#include "platform/foundation/Log.h"
#include "quotes/data/HQConvertLoop.h"
#include "quotes/data/HQReplyDocument.h"
#include "store/NSMutableDictionaryDataRow.h"

using Json = nlohmann::json;

// Replaces only the first "%@" of the line; a line without one is logged as it stands, without the
// value. A text goes in bare, other values as JSON.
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

// The count travels as a JSON string, so it prints without quotes: 3 gives "共3行超出范围,已丢弃".
void hqLogSurplusRows(std::string_view logLine, size_t count) {
  hqLogWithValue(logLine, pf::format("共%zu行超出范围,已丢弃", count));
}

void hqMarkUnreadable(HQDataHead& data) {
  data.errorNo = -9999;
  data.errorInfo = "行情数据解析异常!请重试";
}

namespace {

// "errorNo" as an integer: a number (cut toward zero) or the leading number
// of a text; anything else, or a number beyond 32 bits, is unreadable.
int32_t readErrorNo(const HQCell& value) {
  switch (value.kind) {
    case HQCell::Kind::String:
      return NSMutableDictionaryDataRow::intValue(value.string);
    case HQCell::Kind::Int:
    case HQCell::Kind::Uint:
    case HQCell::Kind::Float:
    case HQCell::Kind::Bool:
      return hqread::integer(value);
    default:
      throw HQBadRow("errorNo is no number");
  }
}

}  // namespace

// Null means there are no rows to convert, which is not always an error: a reply without "results"
// also gives null, with the error number it sent. Callers must read data.errorNo to tell the two
// apart.
const HQCell* hqReadEnvelope(HQDataHead& data, const HQReply& reply) {
  switch (reply.failure()) {
    case HQReply::Failure::None:
      break;
    case HQReply::Failure::NoConnection:
      data.errorNo = -1;
      data.errorInfo = "网络不可用，请检查您的网络！";
      return nullptr;
    case HQReply::Failure::ServerStatus:
      // The server answered: the network is fine, the server is not.
      data.errorNo = -2;
      data.errorInfo = pf::format("行情服务器出错(HTTP %d)，请稍后再试", reply.httpStatus());
      pf::log(pf::format("[ERROR]行情服务器返回错误状态[%d]", reply.httpStatus()));
      return nullptr;
    case HQReply::Failure::Unreadable:
      hqMarkUnreadable(data);
      // The size received is logged only when it exceeds the limit itself; otherwise the line can
      // name just the limit.
      if (reply.tooLarge() && reply.textSize() > HQReplyDocument::kMaxReplyBytes) {
        pf::log(pf::format("[ERROR]行情数据包过大[%zu]字节,不予处理", reply.textSize()));
      } else if (reply.tooLarge()) {
        pf::log(pf::format("[ERROR]行情数据包超过[%zu]字节,不予接收", HQReplyDocument::kMaxReplyBytes));
      } else {
        pf::log(pf::format("[ERROR]行情数据包不是JSON,长度[%zu]字节", reply.textSize()));
      }
      return nullptr;
  }
  try {
    if (reply.top().self.kind != HQCell::Kind::Object) throw HQBadRow("reply is no envelope");
    // An envelope without "errorNo" counts as success, 0.
    int32_t errorNo = 0;
    if (const HQCell* value = reply.member("errorNo")) errorNo = readErrorNo(*value);
    std::optional<std::string> errorInfo;
    if (const HQCell* value = reply.member("errorInfo")) errorInfo = hqread::text(*value);
    data.errorNo = errorNo;
    // Without "errorInfo" the holder keeps the text it had.
    if (errorInfo) data.errorInfo = std::move(*errorInfo);
    return reply.member("results");
  } catch (const std::exception&) {
    hqMarkUnreadable(data);
    hqLogWithValue("[ERROR]行情数据包解析出错！detail:[%@]", reply.top().self.tree());
    return nullptr;
  }
}

void _HQDataConvert_::convHeadtoData(HQDataHead& data, const HQReply& reply) { hqReadEnvelope(data, reply); }
