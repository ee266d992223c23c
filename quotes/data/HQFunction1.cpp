/*
 * Forwards a non-empty attribute array unchanged; anything else, null included, is logged and
 * dropped.
 */
#include "quotes/data/HQFunction1.h"

#include "platform/foundation/Log.h"

void HQFunction1::doHandleReturn(const nlohmann::json& attrs) {
  pf::log("HQFunction1");
  if (!attrs.is_array() || attrs.empty()) {
    pf::log("HQFunction1数据为空");
    return;
  }
  postResult(kNotification, attrs);
}
