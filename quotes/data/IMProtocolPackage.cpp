/*
 * Builds a record to send, with the payload length worked out from the type and, for a
 * subscription, from the stated count rather than the listed keys.
 */
#include "quotes/data/IMProtocolPackage.h"

#include <algorithm>
#include <limits>

#include "platform/foundation/Log.h"
#include "quotes/data/HQRowReader.h"

IMProtocolPackage IMProtocolPackage::initWithType(int32_t type, nlohmann::json attrList) {
  IMProtocolPackage package;
  package.headFlag = kHeadFlag;
  package.ptype = type;
  package.attrArray = attrList.is_array() ? std::move(attrList) : nlohmann::json::array();
  switch (type) {
    case kLogin:
      package.leng = static_cast<int32_t>(kLoginWordField + kTextField);
      break;
    case kSubscribe: {
      int64_t count = 0;
      if (package.attrArray.size() > 1) {
        try {
          // An unreadable count is taken as 0, which still leaves 8 bytes for the two leading
          // integers; a count of 2 gives 8 * 2 + 8 = 24.
          count = hqread::integer(package.attrArray[1]);
        } catch (const HQBadRow&) {
          count = 0;
        }
      }
      pf::log(pf::format("now count is %lld", static_cast<long long>(count)));
      // Kept in range: a wild count must not overflow the length field.
      int64_t length = 8 * count + 8;
      length = std::clamp<int64_t>(length, 0, std::numeric_limits<int32_t>::max());
      package.leng = static_cast<int32_t>(length);
      break;
    }
    default:
      package.leng = 0;
      break;
  }
  return package;
}
