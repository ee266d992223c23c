/*
 * Splits a servlet reply into message, rows and success flag. Both envelope readings start from
 * the same read() and differ only in how they judge "error_no": one wants the exact text, the
 * other an integer equal to 0. They return early for a reply that is not an object, or the missing
 * number would count as 0 and pass for success.
 */
#include "trade/ServletEnvelope.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "store/NSMutableDictionaryDataRow.h"
#include "trade/BeanFields.h"

using Json = nlohmann::json;

namespace {

std::optional<std::string> textMember(const Json& reply, const char* key) {
  auto it = reply.find(key);
  if (it == reply.end() || it->is_null()) return std::nullopt;
  return beanText(*it);
}

ServletEnvelope read(const Json& reply) {
  ServletEnvelope envelope;
  if (!reply.is_object()) return envelope;
  envelope.delivered = true;
  envelope.info = textMember(reply, "error_info");
  if (auto it = reply.find("results"); it != reply.end()) {
    envelope.results = *it;
    // Any other shape leaves the default empty array, so rows stays a list.
    if (it->is_array()) envelope.rows = *it;
  }
  return envelope;
}

// A member read as an integer: 0 when missing, a number truncated, a text
// by its leading number (0 when it has none).
int64_t integerMember(const Json& reply, const char* key) {
  auto it = reply.find(key);
  if (it == reply.end()) return 0;
  if (it->is_number_integer()) return it->get<int64_t>();
  if (it->is_number_unsigned()) return static_cast<int64_t>(std::min<uint64_t>(it->get<uint64_t>(), INT64_MAX));
  if (it->is_number_float()) {
    double value = it->get<double>();
    // clamp passes NaN through, and casting it would be undefined.
    if (std::isnan(value)) return 0;
    // Both bounds lie just inside the int64_t range, which keeps the cast defined; 0.5 truncates
    // to 0.
    return static_cast<int64_t>(std::clamp(value, -9.2e18, 9.2e18));
  }
  return NSMutableDictionaryDataRow::longLongValue(beanText(*it));
}

}  // namespace

ServletEnvelope ServletEnvelope::readText(const Json& reply) {
  ServletEnvelope envelope = read(reply);
  if (!envelope.delivered) return envelope;
  auto it = reply.find("error_no");
  // get_ref throws on a type mismatch, so is_string must come first.
  envelope.success = it != reply.end() && it->is_string() && it->get_ref<const std::string&>() == "0";
  return envelope;
}

ServletEnvelope ServletEnvelope::readInteger(const Json& reply) {
  ServletEnvelope envelope = read(reply);
  if (!envelope.delivered) return envelope;
  envelope.success = integerMember(reply, "error_no") == 0;
  return envelope;
}

int64_t ServletEnvelope::quoteErrorNo(const Json& reply) {
  if (!reply.is_object()) return 0;
  return integerMember(reply, "errorNo");
}

std::optional<std::string> ServletEnvelope::quoteErrorInfo(const Json& reply) {
  if (!reply.is_object()) return std::nullopt;
  return textMember(reply, "errorInfo");
}
