#pragma once

#include <string>

// The logged-in user's profile and login options. The flag fields
// isSavePwd, isExpUser and hasIM hold "1" (yes) or "0" (no).
struct CurrentUserInfo {
  std::string userId;
  std::string userName;
  std::string face_url;
  std::string total_points;
  std::string service_level;
  std::string pkg_level;
  std::string last_login_date;
  std::string branch_name;
  std::string im_login_id;
  std::string im_login_code;
  std::string rd_code;
  std::string email;
  std::string password;
  std::string loginType;
  std::string appVersion;
  std::string isSavePwd;
  std::string isExpUser;
  std::string loginBranchId;
  std::string loginBranchName;
  std::string loginTypeTitle;
  std::string hasIM;
  std::string custCode;

  bool isAutoSavePwd() const { return isSavePwd == "1"; }
  bool isIMShow() const { return hasIM == "1"; }
  bool isOnExpUser() const { return isExpUser == "1"; }
  // "1" becomes "0"; anything else (an unset flag too) becomes "1".
  void changeAutoSavePwdState() { isSavePwd = isSavePwd == "1" ? "0" : "1"; }
  void changeIsExpState() { isExpUser = isExpUser == "1" ? "0" : "1"; }
};
