/*
 * Logs the packet, then hands its attributes unread to postResult().
 */
#include "quotes/data/HQFunction99.h"

#include "platform/foundation/Log.h"

void HQFunction99::doHandleReturn(const nlohmann::json& attrs) {
  pf::log("HQFunction99");
  postResult(kNotification, attrs);
}
