/*
 * Copies the viewed text into an owned string before posting it through the default notification
 * center.
 */
#include "Classes/AppEgine/Core/LocalService.h"

#include <string>

#include "platform/foundation/NotificationCenter.h"

void LocalService::sendGlobleNotice(std::string_view notice) {
  pf::NotificationCenter::defaultCenter().post(kNoticeName, nullptr, {{kNoticeKey, std::string(notice)}});
}
