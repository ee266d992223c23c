/*
 * Calls the account-opening screen's shell plug-ins through run and compares what comes back with
 * the script that answer builds, or with "" when nothing is answered at once. What surrounds the
 * plug-ins is set by the tests: reachability flags, interfaces, clock, exit handler and a loopback
 * server. Effects are read from the log, the alerts, the opened URLs, the stored values and the
 * scripts sent to the page. Where an answer comes later, a test notes the script count first and
 * looks at what was added after it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Classes/AppEgine/Core/Other/EncryptHelper.h"
#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "platform/foundation/DateTime.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ProcessExit.h"
#include "platform/foundation/PropertyList.h"
#include "platform/media/MediaModule.h"
#include "platform/testing/LoopbackServer.h"
#include "platform/ui/Button.h"
#include "platform/ui/RecordingWebPage.h"
#include "platform/ui/ScriptedSession.h"
#include "platform/ui/Window.h"
#include "store/StorageUtil.h"
#include "web/DevicePlugins.h"
#include "web/StoragePlugins.h"
#include "web/WebTestKit.h"
#include "web/cert/CertTestKit.h"
#include "web/cert/VXCertLib.h"
#include "web/openCtl.h"
#include "widgets/VXPwdKeyBoard.h"

namespace {

using Status = WebShellPluginResult::Status;

// The result expected from a plug-in that succeeds; without an argument its message is null.
WebShellPluginResult ok(nlohmann::json message = nullptr) {
  return WebShellPluginResult::resultWithStatus(Status::OK, std::move(message));
}

// The account-opening screen's shell plug-ins, called directly.
using ShellPlugins = webtest::ShellFixture;

TEST_F(ShellPlugins, PluginsThatAnswerAtOnce) {
  // Reachable with no other flag reads as WIFI and as available, which the first and fourth rows
  // of the table expect.
  pf::Reachability::setFlags(pf::Reachability::kReachable);
  const std::string rodam = "8231", key = "k";
  // Worked out with the helper instead of being written as a fixed digest, so the PwdDes and Logic
  // rows check which values go in and in what order.
  const std::string code = EncryptHelper::MD5Encode(rodam, key);
  struct Case {
    std::string service, action;
    nlohmann::json args;
    WebShellPluginResult result;
    std::vector<std::string> logs;
  };
  // SpeedServer gives one time for each address, hence two empty lists for an empty list. In the
  // PwdDes row the blank bankPwd and the absent accountPwd both come back as "", while tradePwd
  // comes back encoded. The blank url and the latest version equal to the running 3.1.0 are
  // successes that do nothing.
  const std::vector<Case> cases = {
      {"GetNetworkStatus", "getNetworkStatusPlugin", {}, ok({{"netWorkStatus", "WIFI"}}), {"plugin - getVersion"}},
      {"GetVersion", "getVersionPlugin", {}, ok({{"version", "3.1.0"}}), {"plugin - getVersion"}},
      {"GetDeviceUDID",
       "getDeviceUDIDPlugin",
       {},
       ok({{"UUID", pf::Device::vendorIdentifier()}}),
       {"plugin - get udid", "plugin - get udid end"}},
      {"IsNetAvaliable", "isNetAvailablePlugin", {}, ok({{"avaliable", "1"}}), {"isNetAvaliablePlugin---"}},
      {"SpeedServer",
       "speedServerPlugin",
       {{"urlArray", {"http://a", "http://b", "http://c"}}},
       ok({{"urlArray", {"http://a", "http://b", "http://c"}}, {"timeArray", {"0.03", "0.03", "0.03"}}}),
       {}},
      {"SpeedServer",
       "speedServerPlugin",
       {{"urlArray", nlohmann::json::array()}},
       ok({{"urlArray", nlohmann::json::array()}, {"timeArray", nlohmann::json::array()}}),
       {}},
      {"WebView", "webViewPlugin", {{"url", " "}}, ok(), {"webViewPlugin---"}},
      {"Logout", "logoutPlugin", {}, ok(), {}},
      {"UpdateManager",
       "updateManagerPlugin",
       {{"versionLatest", "3.1.0"}, {"url", "http://u"}},
       ok(),
       {"updateManagerPlugin---"}},
      {"PwdDes",
       "pwdDesPlugin",
       {{"rodam", rodam}, {"key", key}, {"bankPwd", "  "}, {"tradePwd", "111111"}},
       ok({{"code", code},
           {"r", rodam},
           {"bankPwd", ""},
           {"tradePwd", EncryptHelper::encodeWithBlowFish("111111")},
           {"accountPwd", ""}}),
       {"logicPlugin---"}},
      {"Logic",
       "logicPlugin",
       {{"rodam", rodam}, {"key", key}},
       ok({{"code", code}, {"r", rodam}}),
       {"logicPlugin---"}},
      {"FileIsExists",
       "fileIsExistsPlugin",
       {{"userId", "u1"}, {"mediaid", "certificate"}},
       ok({{"mediaId", ""}}),
       {"FileIsExistPlugin____:0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.service);
    EXPECT_EQ(run(c.service, c.action, c.args), answer(c.result));
    for (auto& line : c.logs) EXPECT_TRUE(logged(line)) << line;
  }
  // Checked once after the loop, for all rows together: neither the WebView row nor the
  // UpdateManager row may have shown an alert or opened a URL.
  EXPECT_TRUE(pf::AlertView::shownAlerts().empty());
  EXPECT_TRUE(pf::Application::shared().openedURLs().empty());
}

TEST_F(ShellPlugins, NetworkStateAndAvailabilityFollowTheReachabilityFlags) {
  using R = pf::Reachability;
  // A state needs the reachable flag. A required connection then counts as none, unless it comes
  // up on demand or on traffic and needs no intervention. The WWAN flag turns the state into 3G,
  // and WWAN with both a transient and a required connection into 2G, although a required
  // connection without WWAN gives NONE.
  const std::vector<std::pair<std::optional<uint32_t>, std::string>> states = {
      {std::nullopt, "NONE"},
      {0u, "NONE"},
      {R::kIsWWAN | R::kTransientConnection, "NONE"},
      {R::kReachable | R::kIsDirect, "WIFI"},
      {R::kReachable | R::kConnectionRequired, "NONE"},
      {R::kReachable | R::kConnectionRequired | R::kConnectionOnDemand, "WIFI"},
      {R::kReachable | R::kConnectionRequired | R::kConnectionOnTraffic, "WIFI"},
      {R::kReachable | R::kConnectionRequired | R::kConnectionOnTraffic | R::kInterventionRequired, "NONE"},
      {R::kReachable | R::kIsWWAN, "3G"},
      {R::kReachable | R::kIsWWAN | R::kTransientConnection, "3G"},
      {R::kReachable | R::kIsWWAN | R::kTransientConnection | R::kConnectionRequired, "2G"},
  };
  for (const auto& [flags, state] : states) {
    R::setFlags(flags);
    // A failure prints the flags as a number, with 999 standing for no flags set.
    EXPECT_EQ(run("GetNetworkStatus", "getNetworkStatusPlugin"), answer(ok({{"netWorkStatus", state}})))
        << (flags ? *flags : 999u);
    // Availability asks less than the state does: any flag at all is enough. The third row, WWAN
    // and transient without reachable, is therefore NONE and yet "1".
    EXPECT_EQ(run("IsNetAvaliable", "isNetAvailablePlugin"), answer(ok({{"avaliable", flags && *flags ? "1" : "0"}})));
  }
  // Without flags set, the interfaces decide.
  R::reset();
  // The loopback interface by itself does not count as a network, so the flags come out as 0.
  pf::Device::setInterfaceSource([] {
    return std::vector<pf::Device::NetworkInterface>{{"lo", true, true, std::nullopt, {"127.0.0.1"}}};
  });
  EXPECT_EQ(R::reachabilityWithHostName(NetworkState::kHost)->flags(), 0u);
  // The new source is picked up at the next question, without another reset.
  pf::Device::setInterfaceSource([] {
    return std::vector<pf::Device::NetworkInterface>{{"eth0", false, true, std::nullopt, {"192.168.1.9"}}};
  });
  EXPECT_EQ(NetworkState::current(), "WIFI");
}

TEST_F(ShellPlugins, WaitAndToastPostTheirNotificationsAndNeverAnswer) {
  std::vector<nlohmann::json> waits, toasts;
  auto& center = pf::NotificationCenter::defaultCenter();
  // The observers write into the two local lists, so they have to be removed before the test
  // returns.
  center.addObserver(this, ShellNotifications::kWait, nullptr,
                     [&](const pf::Notification& n) { waits.push_back(n.userInfo); });
  center.addObserver(this, ShellNotifications::kToast, nullptr,
                     [&](const pf::Notification& n) { toasts.push_back(n.userInfo); });
  // Flags come in several forms. The value true and the text "1" both count as set, the number 0
  // as not set, and the text "true" in the third call as set.
  EXPECT_EQ(run("WaitDialog", "waitDialogPlugin", {{"content", "请稍候"}, {"isBack", true}, {"isShow", "1"}}), "");
  EXPECT_EQ(run("WaitDialog", "waitDialogPlugin", {{"content", "请稍候"}, {"isBack", "yes"}, {"isShow", 0}}), "");
  EXPECT_EQ(run("WaitDialog", "waitDialogPlugin", {{"isShow", "true"}}), "");
  EXPECT_EQ(run("Toast", "toastPlugin", {{"content", "已保存"}}), "");
  center.removeObserver(this);
  ASSERT_EQ(waits.size(), 3u);
  EXPECT_EQ(waits[0],
            (nlohmann::json{
                {"kCenterWaitKeyContent", "请稍候"}, {"kCenterWaitKeyCanCancel", "1"}, {"kCenterWaitKeyIsShow", "1"}}));
  EXPECT_EQ(waits[1]["kCenterWaitKeyIsShow"], "0");
  // The absent content is left out of the notification altogether, while the absent isBack is sent
  // as "0".
  EXPECT_EQ(waits[2], (nlohmann::json{{"kCenterWaitKeyCanCancel", "0"}, {"kCenterWaitKeyIsShow", "1"}}));
  EXPECT_EQ(toasts, (std::vector<nlohmann::json>{{{"content", "已保存"}}}));
  EXPECT_TRUE(logged("plugin - waitDialog"));
  EXPECT_TRUE(logged("plugin - toast"));
}

TEST_F(ShellPlugins, UpdatesCompareDottedPartsAndInstallOutside) {
  // Parts compare as numbers: 10 is above 9, though as text "2.10" would sort before "2.9". A
  // missing part equals 0, so 3.1 and 3.1.0 are the same version, and a text without digits ranks
  // below 0.1.
  EXPECT_GT(compareVersions("2.10", "2.9"), 0);
  EXPECT_LT(compareVersions("2.9", "2.10"), 0);
  EXPECT_EQ(compareVersions("3.1", "3.1.0"), 0);
  EXPECT_LT(compareVersions("beta", "0.1"), 0);

  // The running version is 3.1.0, so 3.0.9 is older: the page gets its OK and the user sees
  // nothing.
  EXPECT_EQ(run("UpdateManager", "updateManagerPlugin", {{"versionLatest", "3.0.9"}, {"url", "http://old"}}),
            answer(ok()));
  EXPECT_TRUE(pf::AlertView::shownAlerts().empty());
  // Without versionLatest there is nothing to compare, so this ends in a log line and no alert.
  run("UpdateManager", "updateManagerPlugin", {{"url", "http://none"}});
  EXPECT_TRUE(logged("版本号错误！无法检查更新!"));
  EXPECT_TRUE(pf::AlertView::shownAlerts().empty());

  // As numbers 3.1.10 is above 3.1.0. The page is answered while the alert is still open, so the
  // OK says nothing about the user's choice.
  EXPECT_EQ(run("UpdateManager", "updateManagerPlugin", {{"versionLatest", "3.1.10"}, {"url", "http://dl/juyue"}}),
            answer(ok()));
  auto alert = pf::AlertView::topAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "升级提示");
  EXPECT_EQ(alert->message(), "发现新版本，前往安装?");
  EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex()), "暂不安装");
  ASSERT_TRUE(alert->tapButton("前往安装"));
  EXPECT_EQ(pf::Application::shared().openedURLs(), (std::vector<std::string>{"http://dl/juyue"}));

  // A version given as the number 4 is accepted too and is above 3.1.0. Declining leaves the one
  // URL opened before.
  run("UpdateManager", "updateManagerPlugin", {{"versionLatest", 4}, {"url", "http://dl/4"}});
  ASSERT_TRUE(pf::AlertView::topAlert()->tapButton("暂不安装"));
  EXPECT_EQ(pf::Application::shared().openedURLs().size(), 1u);
}

TEST_F(ShellPlugins, LogoutRemovesTheLoginStateOnlyWhenLoggedIn) {
  // Fills the login keys first and then takes userInfo away, because its presence is what the
  // plug-in takes as being logged in.
  for (auto& key : LogoutPlugin::loginStateKeys()) StorageUtil::setItemWithKey(key, "x");
  StorageUtil::removeItem("userInfo");
  StorageUtil::setItemWithKey("htmlData", nlohmann::json{{"a", 1}});
  run("Logout", "logoutPlugin");
  EXPECT_EQ(StorageUtil::getItemByKey("jsessionid"), "x") << "without userInfo nothing goes";
  StorageUtil::setItemWithKey("userInfo", nlohmann::json{{"name", "n"}});
  EXPECT_EQ(run("Logout", "logoutPlugin"), answer(ok()));
  for (auto& key : LogoutPlugin::loginStateKeys()) EXPECT_TRUE(StorageUtil::getItemByKey(key).is_null()) << key;
  // The page's own dictionary is not part of the login state and outlives the logout.
  EXPECT_EQ(StorageUtil::getItemByKey("htmlData"), (nlohmann::json{{"a", 1}}));
}

TEST_F(ShellPlugins, SavedValuesGoToTheirFileEncryptedOnRequest) {
  // Adds the action "save". The same call without an action is a read, which is what the lambda
  // below sends.
  auto save = [&](nlohmann::json args) {
    args["action"] = "save";
    return run("Save2File", "save2FilePlugin", args);
  };
  auto read = [&](nlohmann::json args) { return run("Save2File", "save2FilePlugin", args); };
  const std::string docs = pf::Folders::documents();
  EXPECT_EQ(read({{"key", "k"}, {"isSave", "1"}}), answer(ok({{"k", ""}}))) << "no file yet";
  // A save answers "" under the key and not the saved value, so the tests need a separate read to
  // see what was stored.
  EXPECT_EQ(save({{"key", "k"}, {"value", "v"}, {"isSave", "1"}}), answer(ok({{"k", ""}})));
  EXPECT_EQ(read({{"key", "k"}, {"isSave", "1"}}), answer(ok({{"k", "v"}})));
  // isSave picks the file as well as the lasting kind of storage: "0" looks in the temporary file,
  // where "k" was not saved.
  EXPECT_EQ(read({{"key", "k"}, {"isSave", "0"}}), answer(ok({{"k", ""}})));
  EXPECT_EQ(pf::plist::read(pf::files::join(docs, "userInfo.plist")).value, (nlohmann::json{{"k", "v"}}));

  // The number 1 is not the text "1": the temporary file.
  save({{"key", "t"}, {"value", "tv"}, {"isSave", 1}});
  EXPECT_EQ(pf::plist::read(pf::files::join(docs, "tempuserInfo.plist")).value, (nlohmann::json{{"t", "tv"}}));

  save({{"key", "pwd"}, {"value", "s3cret!"}, {"isSave", "1"}, {"isEncrpyt", "1"}});
  const std::string stored = pf::plist::read(pf::files::join(docs, "userInfo.plist")).value["pwd"];
  EXPECT_EQ(stored, EncryptHelper::encodeWithBlowFish("s3cret!"));
  EXPECT_EQ(read({{"key", "pwd"}, {"isSave", "1"}, {"isEncrpyt", "1"}}), answer(ok({{"pwd", "s3cret!"}})));
  // Encryption is not marked in the file. A read without the flag hands back the stored cipher
  // text, so a page has to read with the flag it saved with.
  EXPECT_EQ(read({{"key", "pwd"}, {"isSave", "1"}}), answer(ok({{"pwd", stored}})));

  // A value's own trailing blanks come back; only the padding goes (a value
  // stored before, padded with blanks, too).
  for (const std::string value : {"pass ", "ab  cd  ", "1234567 ", "  ", "中文 ", "12345678", "a"}) {
    save({{"key", "v"}, {"value", value}, {"isSave", "1"}, {"isEncrpyt", "1"}});
    EXPECT_EQ(read({{"key", "v"}, {"isSave", "1"}, {"isEncrpyt", "1"}}), answer(ok({{"v", value}}))) << value;
  }
  ASSERT_TRUE(
      pf::plist::write(pf::files::join(docs, "userInfo.plist"), {{"old", EncryptHelper::encodeWithBlowFish("abc")}}));
  // The file was just written past the plug-in, so PageValueFile is reset before the next read.
  PageValueFile::resetAll();
  EXPECT_EQ(read({{"key", "old"}, {"isSave", "1"}, {"isEncrpyt", "1"}}), answer(ok({{"old", "abc"}})));

  // A save that fails answers ERROR and leaves the file as it was.
  EXPECT_EQ(save({{"key", ""}, {"value", "v"}, {"isSave", "1"}}),
            answer(WebShellPluginResult::resultWithStatus(Status::Error, "save failed")));
  EXPECT_TRUE(logged("[ERROR]保存配置出现异常:the key is empty"));
  EXPECT_TRUE(logged("plugin - getVersion"));
}

// A save is answered stored only when the value reads back as the page
// gave it; otherwise ERROR says why, and what was stored stays.
TEST_F(ShellPlugins, ASaveIsAnsweredStoredOnlyForWhatReadsBack) {
  struct Case {
    std::string name;
    nlohmann::json value;
    bool encrypt;
    const char* refused;  // null: stored, and read back as given
  };
  // The zero byte needs the length 5, as a plain literal would end at "ab". The control
  // character's literal is split because \x takes all hex digits that follow, and "cd" would
  // become part of the number. A zero byte is refused either way, but 0x01 only in clear.
  const std::vector<Case> cases = {
      {"an object", {{"a", 1}}, false, Save2FilePlugin::kNotAText},
      {"an encrypted object", {{"a", 1}}, true, Save2FilePlugin::kNotAText},
      {"a list", nlohmann::json::array({"a"}), false, Save2FilePlugin::kNotAText},
      {"an encrypted list", nlohmann::json::array({"a"}), true, Save2FilePlugin::kNotAText},
      {"an encrypted zero byte", std::string("ab\0cd", 5), true, Save2FilePlugin::kUnstorableCharacter},
      {"a zero byte", std::string("ab\0cd", 5), false, Save2FilePlugin::kUnstorableCharacter},
      {"a control character",
       "ab\x01"
       "cd",
       false, Save2FilePlugin::kUnstorableCharacter},
      {"an encrypted control character",
       "ab\x01"
       "cd",
       true, nullptr},
      {"tabs and line ends", "a\tb\r\nc", false, nullptr},
      {"encrypted tabs and line ends", "a\tb\r\nc", true, nullptr},
      {"a text", "v", false, nullptr},
      {"an encrypted text", "中文 ", true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const nlohmann::json flags = {{"key", "k"}, {"isSave", "1"}, {"isEncrpyt", c.encrypt ? "1" : "0"}};
    // A known value is saved first with the same flags. After a refusal the read must still give
    // "before", and after a success the new value, so the two outcomes can't be confused.
    nlohmann::json before = flags;
    before.update({{"action", "save"}, {"value", "before"}});
    ASSERT_EQ(run("Save2File", "save2FilePlugin", before), answer(ok({{"k", ""}})));
    nlohmann::json save = flags;
    save.update({{"action", "save"}, {"value", c.value}});
    const std::string answered = run("Save2File", "save2FilePlugin", save);
    // The flags hold no action, so this is a read from the same file with the same encryption as
    // the save.
    const std::string read = run("Save2File", "save2FilePlugin", flags);
    if (c.refused) {
      EXPECT_EQ(answered, answer(WebShellPluginResult::resultWithStatus(Status::Error, c.refused)));
      EXPECT_EQ(read, answer(ok({{"k", "before"}})));
    } else {
      EXPECT_EQ(answered, answer(ok({{"k", ""}})));
      EXPECT_EQ(read, answer(ok({{"k", c.value}})));
    }
  }
}

TEST_F(ShellPlugins, FileChecksTakePlainNamesOnly) {
  const std::string docs = pf::Folders::documents();
  // u1 holds a certificate that signs.
  std::string pkcs10;
  // The order matters: the request is made first, the test CA then issues a leaf for the public
  // key in that request, and the import comes last. A leaf for another key would not belong to
  // what was created for u1.
  ASSERT_EQ(VXCertLib::share()->createPKCS10(pkcs10, "", "u1"), VXCertLib::kCreateOK);
  const std::string request = certtest::unbase64(pkcs10);
  // d2i_X509_REQ moves the pointer it is given, so it gets a separate one and the text keeps its
  // own start.
  const auto* p = reinterpret_cast<const unsigned char*>(request.data());
  ossl::X509Req req(d2i_X509_REQ(nullptr, &p, static_cast<long>(request.size())));
  ASSERT_TRUE(req);
  certtest::TestCA ca;
  ossl::X509Ptr leaf = ca.leaf(X509_REQ_get0_pubkey(req.get()));
  ASSERT_EQ(VXCertLib::share()->importCert(certtest::base64(certtest::der(leaf.get())), "u1"), VXCertLib::kImportOK);
  // The image name is user, underscore, media: "u1" and "idcard" give u1_idcard.jpg.
  ASSERT_TRUE(pf::files::atomicWrite(pf::files::join(docs, "u1_idcard.jpg"), "jpg"));
  ASSERT_TRUE(pf::files::atomicWrite(pf::files::join(docs, "secret.jpg"), "jpg"));
  // The third text is the media name given back when it is found, or "". u2 has no image. The
  // names with "../" and the empty user get "" although u1 has a certificate and secret.jpg
  // exists.
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"u1", "certificate", "certificate"}, {"u1", "idcard", "idcard"}, {"u2", "idcard", ""}, {"u1", "../secret", ""},
      {"../u1", "certificate", ""},         {"", "certificate", ""},
  };
  for (const auto& [user, media, expected] : cases) {
    EXPECT_EQ(run("FileIsExists", "fileIsExistsPlugin", {{"userId", user}, {"mediaid", media}}),
              answer(ok({{"mediaId", expected}})))
        << user << " " << media;
  }
}

TEST_F(ShellPlugins, TheKeypadSendsTheWholeTypedTextOnEveryKey) {
  // Hiding a keypad that was not opened must not reach the page, so the script count stays the
  // same.
  const size_t before = page->scripts().size();
  EXPECT_EQ(run("SoftKeyboard", "softKeyboardPlugin", {{"isShow", "0"}}), "");
  EXPECT_EQ(page->scripts().size(), before);
  EXPECT_EQ(run("SoftKeyboard", "softKeyboardPlugin", {{"isShow", "1"}}), "");
  auto plugin = std::dynamic_pointer_cast<SoftKeyboardPlugin>(screen->getCommandInstance("SoftKeyboard"));
  ASSERT_TRUE(plugin && plugin->hidText());
  EXPECT_TRUE(plugin->hidText()->isFirstResponder());
  auto keys = plugin->hidText()->inputView();
  auto keypad = std::dynamic_pointer_cast<VXPwdView>(keys);
  ASSERT_TRUE(keypad);
  // Finds a button by its digit, so the test does not depend on the order of the buttons. A
  // missing digit throws and ends the test.
  auto key = [&](int digit) -> const pf::Control& {
    for (auto& b : keypad->numKeyButArr()) {
      if (b->tag() == digit) return *b;
    }
    throw std::runtime_error("no key");
  };
  keypad->doInputPwd(key(1));
  keypad->doInputPwd(key(2));
  keypad->doInputPwd(key(3));
  const auto scripts = page->scripts();
  // Opening sends getInput() without a value, and the keys 1, 2, 3 then send "1", "12", "123". The
  // page can therefore replace its text with what arrives and has nothing to append.
  EXPECT_EQ(std::vector<std::string>(scripts.begin() + static_cast<std::ptrdiff_t>(before), scripts.end()),
            (std::vector<std::string>{"getInput()", R"(var iosRetSource = "1";getInput(iosRetSource);)",
                                      R"(var iosRetSource = "12";getInput(iosRetSource);)",
                                      R"(var iosRetSource = "123";getInput(iosRetSource);)"}));
  // The OK takes the focus and the keypad away from the hidden field and adds no clearing script,
  // so the last one is still "123".
  keypad->doInputOK();
  EXPECT_FALSE(plugin->hidText()->isFirstResponder());
  EXPECT_EQ(plugin->hidText()->inputView(), nullptr);
  EXPECT_EQ(page->scripts().back(), R"(var iosRetSource = "123";getInput(iosRetSource);)") << "the OK keeps the text";
  EXPECT_TRUE(logged("plugin - keyBoardViewPlugin"));
}

// A keypad that goes before its OK, by a tap on the page (the web view
// takes the keyboard) or with its screen, goes without a word to the page:
// the page still says what was typed. The next keypad tells the page it
// starts empty as it opens.
TEST_F(ShellPlugins, AKeypadThatGoesBeforeItsOKLeavesThePageAsItWasTold) {
  // `goes` removes the keypad in one of the two ways, and `back` undoes what would keep the next
  // keypad from showing, which is needed only when the screen was left.
  struct Case {
    const char* how;
    std::function<void()> goes, back;
  };
  const std::vector<Case> cases = {
      {"a tap on the page", [&] { EXPECT_TRUE(screen->webView()->becomeFirstResponder()); }, [] {}},
      {"the screen left",
       [&] {
         screen->beginAppearanceTransition(false, false);
         screen->endAppearanceTransition();
       },
       [&] {
         screen->beginAppearanceTransition(true, false);
         screen->endAppearanceTransition();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    ASSERT_EQ(run("SoftKeyboard", "softKeyboardPlugin", {{"isShow", "1"}}), "");
    auto plugin = std::dynamic_pointer_cast<SoftKeyboardPlugin>(screen->getCommandInstance("SoftKeyboard"));
    ASSERT_TRUE(plugin && plugin->hidText());
    auto keypad = std::dynamic_pointer_cast<VXPwdView>(plugin->hidText()->inputView());
    ASSERT_TRUE(keypad);
    for (int digit : {1, 2, 3}) {
      for (auto& b : keypad->numKeyButArr()) {
        if (b->tag() == digit) keypad->doInputPwd(*b);
      }
    }
    // The count after typing is also the index of the next script. It must not grow when the
    // keypad goes, and at(typed) below is then the first script of the new keypad.
    const size_t typed = page->scripts().size();
    ASSERT_EQ(page->scripts().back(), R"(var iosRetSource = "123";getInput(iosRetSource);)");
    c.goes();
    EXPECT_FALSE(plugin->hidText()->isFirstResponder()) << "the keypad stayed";
    EXPECT_EQ(page->scripts().size(), typed) << page->scripts().back();
    c.back();
    run("SoftKeyboard", "softKeyboardPlugin", {{"isShow", "1"}});
    EXPECT_EQ(page->scripts().at(typed), "getInput()") << "a new keypad starts empty";
    keypad->doInputOK();
  }
}

TEST_F(ShellPlugins, TheCalendarOpensOnAValidDayAndAnswersOnlyAConfirmedOne) {
  const double now = pf::RunLoop::main().clock().now();
  struct Case {
    nlohmann::json args;
    std::string day;
  };
  // Parts may be texts or numbers, with or without a leading zero. 2020 is a leap year, so 29
  // February is kept. 30 February 2023 does not exist and opens on today instead of rolling over
  // to 2 March, and so does a call without a date.
  const std::vector<Case> cases = {
      {{{"selector", "birth"}, {"year", "2020"}, {"month", "2"}, {"day", "29"}}, "2020-02-29"},
      {{{"selector", "birth"}, {"year", 2021}, {"month", 12}, {"day", 1}}, "2021-12-01"},
      {{{"selector", "birth"}, {"year", "2023"}, {"month", "02"}, {"day", "30"}}, pf::formatDate(now, "yyyy-MM-dd")},
      {{{"selector", "birth"}}, pf::formatDate(now, "yyyy-MM-dd")},
  };
  auto plugin = [&] { return std::dynamic_pointer_cast<CalendarPlugin>(screen->getCommandInstance("Calendar")); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    EXPECT_EQ(run("Calendar", "calendarPlugin", c.args), "");
    ASSERT_TRUE(plugin()->piker());
    EXPECT_EQ(pf::formatDate(plugin()->piker()->datePicker()->date(), "yyyy-MM-dd"), c.day);
    EXPECT_EQ(plugin()->piker()->superview(), screen->view());
  }
  // Cancelled: nothing reaches the page.
  const size_t before = page->scripts().size();
  plugin()->piker()->doCancel();
  EXPECT_EQ(page->scripts().size(), before);

  // The quote in the selector tests both escapings. JSON turns it into \", and the script's own
  // string literal escapes the backslash and the quote once more, giving \\\".
  run("Calendar", "calendarPlugin", {{"selector", "a\"b"}, {"year", "2024"}, {"month", "1"}, {"day", "5"}});
  plugin()->piker()->doOk();
  auto scripts = page->scripts();
  // Confirming sends two scripts, calendarCallback first and the call's answer last. The size
  // check keeps size() - 2 from wrapping round on a shorter list.
  ASSERT_GE(scripts.size(), 2u);
  EXPECT_EQ(
      scripts[scripts.size() - 2],
      R"(var iosRetSource = "{\"date\":\"2024-01-05\",\"selector\":\"a\\\"b\"}";calendarCallback(iosRetSource);)");
  EXPECT_EQ(scripts.back(), answer(ok({{"date", "2024-01-05"}, {"selector", "a\"b"}})));
  EXPECT_TRUE(logged("calendarPlugin---"));
}

TEST_F(ShellPlugins, CloseAppEndsTheProcessAndAnswersNothing) {
  std::vector<int> exits;
  // The handler takes the place of the real exit, so the test goes on. The former one is put back
  // before the local list it writes to is gone.
  auto previous = pf::ProcessExit::setHandler([&](int status) { exits.push_back(status); });
  EXPECT_EQ(run("CloseApp", "closeAppPlugin"), "");
  pf::ProcessExit::setHandler(previous);
  EXPECT_EQ(exits, (std::vector<int>{0}));
}

TEST_F(ShellPlugins, TheVideoPlaysOverTheScreenForItsLengthThenGoes) {
  // The built-in media module has to be in place before the plug-in makes its player.
  pf::MediaModule::useBuiltIn(juyue_media_module());
  EXPECT_EQ(run("VideoDialog", "videoDialogPlugin"), "");
  auto plugin = std::dynamic_pointer_cast<VideoDialogPlugin>(screen->getCommandInstance("VideoDialog"));
  ASSERT_TRUE(plugin->player());
  // Held apart from the player, so its superview can still be checked after the plug-in has let
  // the player go.
  auto movie = plugin->player()->view();
  EXPECT_EQ(movie->superview(), screen->view());
  EXPECT_EQ(movie->frame(), screen->view()->bounds());
  EXPECT_EQ(plugin->player()->contentPath(), pf::Folders::bundlePath("www/video/video.mp4"));
  // The bundle's clip, written at build time, plays in real time for its
  // own length, its pictures moving on; the test waits for what it shows.
  auto& loop = pf::RunLoop::main();
  ASSERT_TRUE(loop.runUntil([&] { return plugin->player()->currentPlaybackTime() > 0.5; }, 20));
  const pf::ImagePtr early = movie->snapshot();
  // Also stops when the player is gone, which keeps the lambda from using a null player and lets
  // the next check fail at once instead of after 20 seconds.
  ASSERT_TRUE(loop.runUntil([&] { return !plugin->player() || plugin->player()->currentPlaybackTime() > 1.5; }, 20));
  ASSERT_TRUE(plugin->player()) << "not over after 1.5 s";
  EXPECT_GT(plugin->player()->duration(), 1) << "the bundle's clip";
  EXPECT_NE(movie->snapshot()->pixels(), early->pixels()) << "the picture a second later";
  EXPECT_EQ(movie->superview(), screen->view());
  const size_t playing = page->scripts().size();
  ASSERT_TRUE(loop.runUntil([&] { return !plugin->player(); }, 20));
  EXPECT_EQ(movie->superview(), nullptr);
  // The page hears that the clip is over.
  EXPECT_EQ(callbackSince(playing), answer(ok(VideoDialogPlugin::kClosedText)));
  EXPECT_TRUE(logged("开始播放影片"));
}

TEST_F(ShellPlugins, ThePageHearsWhenTheVideoIsClosedOrReplaced) {
  auto clock = pf::installManualClock(1700000000);
  run("VideoDialog", "videoDialogPlugin");
  auto plugin = std::dynamic_pointer_cast<VideoDialogPlugin>(screen->getCommandInstance("VideoDialog"));
  ASSERT_TRUE(plugin->player());
  // A second clip takes the first one's place: the first call is answered.
  size_t before = page->scripts().size();
  // What run returns here answers the first call, whose clip was pushed out. The second call has
  // no answer yet, hence exactly one new script.
  EXPECT_EQ(run("VideoDialog", "videoDialogPlugin"), answer(ok(VideoDialogPlugin::kClosedText)));
  ASSERT_TRUE(plugin->player());
  EXPECT_EQ(page->scripts().size(), before + 1) << "the second clip still plays";

  // "完成" closes it.
  before = page->scripts().size();
  auto done = std::dynamic_pointer_cast<pf::Button>(
      pf::ScriptedSession::findIdentifier(plugin->player()->view(), "movie.back"));
  ASSERT_TRUE(done);
  // Pressing the button ends the clip through the same path as a user's tap, and the waiting call
  // gets the same closing text as when a clip is replaced.
  done->sendActionsForControlEvents(pf::Control::TouchUpInside);
  EXPECT_FALSE(plugin->player());
  EXPECT_EQ(callbackSince(before), answer(ok(VideoDialogPlugin::kClosedText)));
}

TEST_F(ShellPlugins, ThePublicAddressArrivesLaterWithoutBlockingTheScreen) {
  pf::testing::LoopbackServer server;
  server.on("/cityjson", pf::testing::LoopbackReply::text(R"(var returnCitySN = {"cip": "203.0.113.7"};)"));
  // Sends the lookup's host to the loopback server. This has to come before the call, which starts
  // the request.
  pf::HostTable::shared().set("iplookup.juyue.com.cn", "127.0.0.1:" + std::to_string(server.port()));
  EXPECT_EQ(run("GetMac", "getIpMacPLugin"), "") << "no answer before the lookup ends";
  // The address stands after the separator here, the other way round from GetMacIpPlugin, and the
  // part before it is expected to be empty.
  const std::string expected = answer(ok("|203.0.113.7"));
  // The answer needs the main loop to run, so the test turns it until the script shows up, for 5
  // seconds at most.
  ASSERT_TRUE(pf::RunLoop::main().runUntil(
      [&] {
        auto scripts = page->scripts();
        return !scripts.empty() && scripts.back() == expected;
      },
      5));
  EXPECT_TRUE(logged("plugin - getMAC"));
  EXPECT_TRUE(logged("IP Address=203.0.113.7\n"));
}

TEST_F(ShellPlugins, TheAccountScreenMovesOnceRoutesPageMessagesAndBecomesCurrent) {
  struct Case {
    const char* version;
    pf::Rect first;
  };
  // Both versions move the page down by 21. On 7.0 the height shrinks by the same amount, 480 - 21
  // = 459, while on 6.1 it stays 480.
  for (const Case& c : std::vector<Case>{{"7.0", {0, 21, 320, 459}}, {"6.1", {0, 21, 320, 480}}}) {
    SCOPED_TRACE(c.version);
    pf::Device::setSystemVersion(c.version);
    auto shell = std::make_shared<openCtl>();
    shell->init(AppContextImpl::instance());
    // The second appearance is the point of the loop: a page moved again would start at 42 instead
    // of 21.
    for (int i = 0; i < 2; ++i) {
      shell->beginAppearanceTransition(true, false);
      shell->endAppearanceTransition();
      EXPECT_EQ(shell->webView()->frame(), c.first);
      EXPECT_EQ(ExternalJSBridge::instance()->currentWebView(), shell->webView());
      EXPECT_EQ(ExternalJSBridge::instance()->webViewForKey("open"), shell->webView());
      shell->beginAppearanceTransition(false, false);
      shell->endAppearanceTransition();
      // Clears the current web view, so the next round shows that appearing sets it again and not
      // that it was left over.
      ExternalJSBridge::instance()->setCurrentWebView(nullptr);
    }
  }
  screen->webViewMessage(Message{"index", "", "50002", ""});
  ASSERT_EQ(engine->messages.size(), 1u);
  EXPECT_EQ(engine->messages[0], (Message{"index", "", "50002", ""}));
  // Without a context the message goes nowhere.
  std::make_shared<openCtl>()->webViewMessage(Message{"index", "", "50002", ""});
  EXPECT_EQ(engine->messages.size(), 1u);
}

}  // namespace

namespace {

// What a person sees of the account screen: the page, the keypad up and
// the date picker up.
TEST_F(ShellPlugins, SnapshotsOfThePageTheKeypadAndTheDatePicker) {
  // Makes the folder before the first picture is written. The test checks that pictures are
  // written and does not compare them with stored ones.
  pf::files::makeDirs("snapshots");
  auto shell = std::make_shared<openCtl>();
  shell->init(AppContextImpl::instance());
  shell->setStartPage("plat/open/index.html");
  auto window = std::make_shared<pf::Window>(pf::Rect{0, 0, 320, 480});
  pf::ViewController::setRootViewController(window, shell);
  pf::Application::shared().makeKeyAndVisible(window);
  // Lets the posted work finish, so the picture shows the page after loading has been handled.
  pf::RunLoop::main().drain();
  ASSERT_TRUE(window->writeWindowSnapshot("snapshots/open_page.png"));

  WebShellCommand keypad{"k1", "SoftKeyboard", "softKeyboardPlugin", nlohmann::json::parse(R"([{"isShow":"1"}])")};
  ASSERT_TRUE(shell->executeCommand(keypad));
  pf::RunLoop::main().drain();
  ASSERT_TRUE(window->writeWindowSnapshot("snapshots/open_keypad.png"));
  // The OK puts the keypad away first, as it would otherwise still be up in the date picker's
  // picture.
  std::dynamic_pointer_cast<VXPwdView>(
      std::dynamic_pointer_cast<SoftKeyboardPlugin>(shell->getCommandInstance("SoftKeyboard"))->hidText()->inputView())
      ->doInputOK();
  pf::RunLoop::main().drain();

  // The date is given in full, so the picker opens on 15 June 1990 and not on the day of the run.
  WebShellCommand date{"d1", "Calendar", "calendarPlugin",
                       nlohmann::json::parse(R"([{"selector":"birthday","year":"1990","month":"06","day":"15"}])")};
  ASSERT_TRUE(shell->executeCommand(date));
  // From here time moves by hand: one second is added to 1700000000, so the slide is over without
  // a real wait.
  auto clock = pf::installManualClock(1700000000);
  pf::RunLoop::main().advanceManualClock(*clock, clock->now() + 1);  // the sheet's slide ends
  ASSERT_TRUE(window->writeWindowSnapshot("snapshots/open_datepicker.png"));
}

}  // namespace
