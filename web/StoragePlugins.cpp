#include "web/StoragePlugins.h"

#include "Classes/AppEgine/Core/Other/EncryptHelper.h"
#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "platform/foundation/DateTime.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/LeadingNumber.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "web/cert/VXCertLib.h"
#include "web/shell/ScriptLiteral.h"
#include "web/shell/WebShellViewController.h"
#include "widgets/VXPwdKeyBoard.h"

namespace {
using Status = WebShellPluginResult::Status;

WebShellPluginResult ok(nlohmann::json message) {
  return WebShellPluginResult::resultWithStatus(Status::OK, std::move(message));
}

// The storage plug-in's flags are the text "1" only.
bool isOne(const WebShellCommand& c, const char* key) {
  nlohmann::json v = c.value(key);
  return v.is_string() && v.get_ref<const std::string&>() == "1";
}

std::string encrypted(const std::string& text) { return EncryptHelper::encodeWithBlowFish(text); }

// Blowfish pads with blanks to whole blocks, so a saved value's own
// trailing blanks could not be told from the padding. Such a value is
// padded with zero bytes instead (at least one), where the decipherment
// ends; every other value is stored as it always was.
std::string encryptedForFile(const std::string& text) {
  if (text.empty() || text.back() != ' ') return encrypted(text);
  std::string padded = text;
  padded.append(8 - text.size() % 8, '\0');
  return encrypted(padded);
}

// The page gets back what it saved: a value ended by zero bytes comes back
// whole; from any other only the padding blanks go.
std::string decryptedFromFile(const std::string& hex) {
  std::string plain = EncryptHelper::decodeWithBlowFish(hex).value_or("");
  if (plain.size() < hex.size() / 2) return plain;
  while (!plain.empty() && plain.back() == ' ') plain.pop_back();
  return plain;
}
// Why a value the page asks to save would not read back as it gave it, or
// null: the file holds texts, a property list none of the control
// characters XML cannot hold (all but tab, line feed and carriage return),
// and a decipherment ends at a zero byte.
const char* notStorable(const nlohmann::json& given, const std::string& text, bool encrypt) {
  if (given.is_object() || given.is_array()) return Save2FilePlugin::kNotAText;
  for (unsigned char c : text) {
    if (encrypt ? c == 0 : c < 0x20 && c != '\t' && c != '\n' && c != '\r')
      return Save2FilePlugin::kUnstorableCharacter;
  }
  return nullptr;
}

}  // namespace

// ---- page-value files

PageValueFile& PageValueFile::persistent() {
  static PageValueFile* file = new PageValueFile(kPersistent);  // lives for the whole process
  return *file;
}

PageValueFile& PageValueFile::temporary() {
  static PageValueFile* file = new PageValueFile(kTemporary);
  return *file;
}

void PageValueFile::resetAll() {
  for (PageValueFile* f : {&persistent(), &temporary()}) {
    std::lock_guard lock(f->mutex_);
    f->copy_.reset();
  }
}

std::string PageValueFile::path() const { return pf::files::join(pf::Folders::documents(), name_); }

bool PageValueFile::save(const std::string& key, const nlohmann::json& value) {
  std::lock_guard lock(mutex_);
  if (key.empty()) {
    pf::log("[ERROR]保存配置出现异常:the key is empty");
    return false;
  }
  if (!copy_) copy_ = pf::plist::loadDictionary(path());
  nlohmann::json next = *copy_;
  if (value.is_null() || (value.is_string() && value.get_ref<const std::string&>().empty())) {
    next.erase(key);
  } else {
    next[key] = value;
  }
  if (!pf::plist::write(path(), next)) {
    pf::log(pf::format("[ERROR]保存配置出现异常:%s could not be written", path().c_str()));
    return false;
  }
  copy_ = std::move(next);
  auto back = pf::plist::read(path());
  pf::log(back.status == pf::plist::ReadStatus::kOk ? back.value.dump(2) : back.error);
  return true;
}

nlohmann::json PageValueFile::read(const std::string& key) {
  std::lock_guard lock(mutex_);
  if (!copy_) {
    // A file not written yet is tried again on the next read.
    if (!pf::files::exists(path())) return nullptr;
    copy_ = pf::plist::loadDictionary(path());
  }
  auto it = copy_->find(key);
  return it == copy_->end() ? nlohmann::json() : *it;
}

// ---- plug-ins

Save2FilePlugin::Save2FilePlugin() {
  action("save2FilePlugin", [this](const WebShellCommand& c) {
    pf::log("plugin - getVersion");
    const bool persistent = isOne(c, "isSave");
    const bool encrypt = isOne(c, "isEncrpyt");
    const std::string key = c.text("key");
    PageValueFile& file = persistent ? PageValueFile::persistent() : PageValueFile::temporary();
    if (c.text("action") == "save") {
      std::string value = c.text("value");
      // Stored only as it would read back.
      if (const char* why = notStorable(c.value("value"), value, encrypt)) {
        pf::log(pf::format("[ERROR]保存配置出现异常:%s", why));
        sendPluginResult(WebShellPluginResult::resultWithStatus(Status::Error, why), c.callbackId);
        return;
      }
      if (encrypt) value = encryptedForFile(value);
      if (!file.save(key, value)) {
        sendPluginResult(WebShellPluginResult::resultWithStatus(Status::Error, "save failed"), c.callbackId);
        return;
      }
      sendPluginResult(ok({{key, ""}}), c.callbackId);
      return;
    }
    nlohmann::json stored = file.read(key);
    std::string value;
    if (stored.is_string()) {
      value = stored.get<std::string>();
    } else if (!stored.is_null()) {
      value = stored.dump();
    }
    if (encrypt && !value.empty()) value = decryptedFromFile(value);
    sendPluginResult(ok({{key, value}}), c.callbackId);
  });
}

PwdDesPlugin::PwdDesPlugin() {
  action("pwdDesPlugin", [this](const WebShellCommand& c) {
    const std::string rodam = c.text("rodam");
    nlohmann::json answer = {{"code", EncryptHelper::MD5Encode(rodam, c.text("key"))}, {"r", rodam}};
    for (const char* name : {"bankPwd", "tradePwd", "accountPwd"}) {
      const std::string pwd = c.text(name);
      answer[name] = StringHelper::isEmpty(pwd) ? std::string() : encrypted(pwd);
    }
    sendPluginResult(ok(std::move(answer)), c.callbackId);
    pf::log("logicPlugin---");
  });
}

LogicPlugin::LogicPlugin() {
  action("logicPlugin", [this](const WebShellCommand& c) {
    const std::string rodam = c.text("rodam");
    sendPluginResult(ok({{"code", EncryptHelper::MD5Encode(rodam, c.text("key"))}, {"r", rodam}}), c.callbackId);
    pf::log("logicPlugin---");
  });
}

FileIsExistsPlugin::FileIsExistsPlugin() {
  action("fileIsExistsPlugin", [this](const WebShellCommand& c) {
    const std::string user = c.text("userId");
    const std::string media = c.text("mediaid");
    // A name with folders in it would look outside the user's files.
    const bool plain = VXCertLib::isPlainUserID(user) && VXCertLib::isPlainUserID(media);
    bool exists = false;
    if (plain && media == "certificate") {
      // The certificate counts when it can sign: one cut short, or without
      // its own readable key, is none, as signing would say.
      exists = VXCertLib::share()->hasUsableCertificate(user);
    } else if (plain) {
      exists = pf::files::exists(
          pf::files::join(pf::Folders::documents(), pf::format("%s_%s.jpg", user.c_str(), media.c_str())));
    }
    pf::log(pf::format("FileIsExistPlugin____:%d", exists ? 1 : 0));
    sendPluginResult(ok({{"mediaId", exists ? media : std::string()}}), c.callbackId);
  });
}

SoftKeyboardPlugin::SoftKeyboardPlugin() {
  action("softKeyboardPlugin", [this](const WebShellCommand& c) {
    if (!c.flag("isShow")) return;
    evaluate("getInput()");
    auto screen = viewController();
    if (!screen) return;
    hidText_ = std::make_shared<pf::TextField>(pf::Rect{0, 0, 0, 0});
    hidText_->setHidden(true);
    screen->view()->addSubview(hidText_);
    hidText_->resignFirstResponder();
    auto self = std::static_pointer_cast<SoftKeyboardPlugin>(shared_from_this());
    auto& keypad = VXPwdKeyBoard::shareInstanceWithDelegate(std::shared_ptr<VXPwdKeyBoardDelegate>(self));
    hidText_->setInputView(keypad.keyView());
    hidText_->setInputAccessoryView(nullptr);
    hidText_->reloadInputViews();
    hidText_->becomeFirstResponder();
    pf::log("plugin - keyBoardViewPlugin");
  });
}

void SoftKeyboardPlugin::vxPwdKeyBoardDidInput(const std::string& text) {
  evaluate("var iosRetSource = " + ScriptLiteral::quoted(text) + ";getInput(iosRetSource);");
}

void SoftKeyboardPlugin::vxPwdKeyBoardDidFinish() {
  if (!hidText_) return;
  hidText_->resignFirstResponder();
  hidText_->setInputView(nullptr);
  hidText_->setInputAccessoryView(nullptr);
  hidText_->reloadInputViews();
  hidText_->resignFirstResponder();
}

CalendarPlugin::CalendarPlugin() {
  action("calendarPlugin", [this](const WebShellCommand& c) {
    selector_ = c.text("selector");
    commandId_ = c.callbackId;
    auto screen = viewController();
    if (!screen) {
      pf::log("日期组件初始化失败[the screen is gone]");
      return;
    }
    // Numbers of a real day only; anything else opens on today.
    const double now = pf::RunLoop::main().clock().now();
    std::optional<double> date;
    const std::string y = c.text("year"), m = c.text("month"), d = c.text("day");
    if (!y.empty() && !m.empty() && !d.empty()) {
      date = pf::parseDate(
          pf::format("%04lld-%02lld-%02lld", static_cast<long long>(pf::leadingInteger(y)),
                     static_cast<long long>(pf::leadingInteger(m)), static_cast<long long>(pf::leadingInteger(d))),
          "yyyy-MM-dd");
    }
    piker_ = DatePicker_iphone::initWithTitle("请选择日期", 1, *screen->view());
    piker_->setDelegate(std::static_pointer_cast<CalendarPlugin>(shared_from_this()));
    screen->view()->addSubview(piker_);
    piker_->datePicker()->setDate(date.value_or(now));
    piker_->showPicker();
    pf::log("calendarPlugin---");
  });
}

void CalendarPlugin::datePikerChooseDate(double date) {
  const std::string text = pf::formatDate(date, "yyyy-MM-dd");
  const nlohmann::json picked = {{"selector", selector_}, {"date", text}};
  evaluate("var iosRetSource = " + ScriptLiteral::quoted(picked.dump()) + ";calendarCallback(iosRetSource);");
  sendPluginResult(ok({{"date", text}, {"selector", selector_}}), commandId_);
}
