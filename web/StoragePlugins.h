#pragma once

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/ui/TextField.h"
#include "web/shell/WebShellPlugin.h"
#include "widgets/DatePicker_iphone.h"
#include "widgets/VXPwdView.h"

// The shell plug-ins that keep page values in files, prepare passwords and
// codes for the account servlet, tell whether a certificate or photo file
// exists, and give pages the password keypad and the date picker.

// A page-value file of the documents folder ("userInfo.plist" kept across
// launches, "tempuserInfo.plist" for one run): loaded on first use, every
// save writes the whole dictionary back.
class PageValueFile {
 public:
  static constexpr const char* kPersistent = "userInfo.plist";
  static constexpr const char* kTemporary = "tempuserInfo.plist";

  static PageValueFile& persistent();
  static PageValueFile& temporary();
  // Tests start from files not loaded yet.
  static void resetAll();

  // Stores the value (null or "" removes the key); false, with the
  // "[ERROR]保存配置出现异常:" line, when the key is empty or the file cannot
  // be written (the file then stays as it was).
  bool save(const std::string& key, const nlohmann::json& value);
  // The value under the key; null when the file or the key is missing.
  nlohmann::json read(const std::string& key);

 private:
  explicit PageValueFile(std::string name) : name_(std::move(name)) {}
  std::string path() const;
  std::mutex mutex_;
  std::string name_;
  std::optional<nlohmann::json> copy_;
};

// Saves a page value (as a text, encrypted on request) or reads it back. A
// value that would not read back as the page gave it is not stored: the
// save answers ERROR with why (kNotAText, kUnstorableCharacter), as does a
// save the file refuses.
class Save2FilePlugin : public WebShellPlugin {
 public:
  static constexpr const char* kNotAText = "值不是文本（对象或列表），未保存";
  static constexpr const char* kUnstorableCharacter = "值含有无法保存的控制字符，未保存";
  Save2FilePlugin();
};

class PwdDesPlugin : public WebShellPlugin {
 public:
  PwdDesPlugin();
};

class LogicPlugin : public WebShellPlugin {
 public:
  LogicPlugin();
};

// Whether the user has a certificate that signs (see
// VXCertLib::hasUsableCertificate) or a photo of the user exists; only
// plain names (no folders) are looked up.
class FileIsExistsPlugin : public WebShellPlugin {
 public:
  FileIsExistsPlugin();
};

// The random-order keypad for a page's password field: opening it tells the
// page's getInput that nothing is typed, and every key sends it the whole
// typed text. A keypad that goes otherwise (its screen left, a tap on the
// page) tells the page nothing: what it was told stands.
class SoftKeyboardPlugin : public WebShellPlugin, public VXPwdKeyBoardDelegate {
 public:
  SoftKeyboardPlugin();
  const std::shared_ptr<pf::TextField>& hidText() const { return hidText_; }
  void vxPwdKeyBoardDidInput(const std::string& text) override;
  void vxPwdKeyBoardDidFinish() override;

 private:
  std::shared_ptr<pf::TextField> hidText_;
};

// The date picker: a confirmed date answers {"date", "selector"} and goes to
// the page's calendarCallback; a cancel answers nothing.
class CalendarPlugin : public WebShellPlugin, public DatePikerDelegate_iphone {
 public:
  CalendarPlugin();
  const std::shared_ptr<DatePicker_iphone>& piker() const { return piker_; }
  const std::string& commandId() const { return commandId_; }
  const std::string& selector() const { return selector_; }
  void datePikerChooseDate(double date) override;

 private:
  std::shared_ptr<DatePicker_iphone> piker_;
  std::string commandId_;
  std::string selector_;
};
