/*
 * Logs the packet's arrival, then posts its attributes unchanged under kNotification.
 */
#include "quotes/data/HQFunction103.h"

#include "platform/foundation/Log.h"

void HQFunction103::doHandleReturn(const nlohmann::json& attrs) {
  pf::log("HQFunction103");
  postResult(kNotification, attrs);
}
