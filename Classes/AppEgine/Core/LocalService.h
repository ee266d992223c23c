#pragma once

#include <string_view>

// Global notices: posts "NOTIFICATION_FOR_NOTICE_MSG" with the notice text
// under "kLocalService_notice_msg", without a sender.
class LocalService {
 public:
  static constexpr const char* kNoticeName = "NOTIFICATION_FOR_NOTICE_MSG";
  static constexpr const char* kNoticeKey = "kLocalService_notice_msg";

  static void sendGlobleNotice(std::string_view notice);
};
