/*
 * Logs the packet and forwards the log-in attributes without checking attribute 0.
 */
#include "quotes/data/HQFunction3.h"

#include "platform/foundation/Log.h"

void HQFunction3::doHandleReturn(const nlohmann::json& attrs) {
  pf::log("HQFunction3");
  postResult(kNotification, attrs);
}
