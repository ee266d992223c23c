/*
 * Passes the attributes on unchecked, so an empty list is posted too.
 */
#include "quotes/data/HQFunction101.h"

#include "platform/foundation/Log.h"

void HQFunction101::doHandleReturn(const nlohmann::json& attrs) {
  pf::log("HQFunction101");
  postResult(kNotification, attrs);
}
