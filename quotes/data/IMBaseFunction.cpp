/*
 * Runs a push reply handler in three overridable steps, where the list that willHandle returns,
 * not the packet's own, is what doHandleReturn and didHandle receive, and posts results as
 * notifications.
 */
#include "quotes/data/IMBaseFunction.h"

#include "platform/foundation/NotificationCenter.h"

void IMBaseFunction::excute(const nlohmann::json& attrs) {
  nlohmann::json handled = willHandle(attrs);
  doHandleReturn(handled);
  didHandle(handled);
}

nlohmann::json IMBaseFunction::willHandle(const nlohmann::json& attrs) { return attrs; }

void IMBaseFunction::doHandleReturn(const nlohmann::json&) {}

void IMBaseFunction::didHandle(const nlohmann::json&) {}

void IMBaseFunction::postResult(const char* name, nlohmann::json value) {
  pf::NotificationCenter::defaultCenter().post(name, nullptr, {{kReturnDataKey, std::move(value)}});
}
