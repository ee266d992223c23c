/*
 * Runs the launch steps and then stands between the sample chat client and its network and
 * database helpers. Requests go down to the network controller or DBController. The controller's
 * reports come back through the netController... methods, which turn each into one notification
 * with no sender. The engine must be owned by a shared_ptr during launch, since it is handed to
 * the controller as its delegate.
 */
#include "Classes/AppEgine/Core/CoreEngine.h"

#include <charconv>

#include "Classes/AppEgine/Core/AppSetting.h"
#include "Classes/AppEgine/Core/DBConnection.h"
#include "Classes/AppEgine/Core/DBController.h"
#include "Classes/AppEgine/Core/MessageEngine.h"
#include "Classes/AppEgine/Core/NetController.h"
#include "Classes/AppEgine/Core/Other/FileManager.h"
#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

// Without user info the notification carries a null JSON value, not an empty object.
void post(const char* name, nlohmann::json userInfo = nullptr) {
  pf::NotificationCenter::defaultCenter().post(name, nullptr, std::move(userInfo));
}

// The leading digits of a piece as a number; 0 without any.
uint32_t leadingNumber(std::string_view piece) {
  uint32_t value = 0;
  // from_chars stops at the first non-digit, so "3b" gives 3. With no leading digit, or a number
  // too large for 32 bits, it leaves value at 0.
  std::from_chars(piece.data(), piece.data() + piece.size(), value);
  return value;
}

}  // namespace

std::shared_ptr<CoreEngine> CoreEngine::init() {
  auto engine = std::make_shared<CoreEngine>();
  // The copy comes first, so that the database is in place when DBController::update reads it.
  DBConnection::createCopyOfDatabaseIfNeeded();
  DBController::update();
  engine->update();
  engine->netController_ = NetController::create();
  // Set before init returns, so no request can go out through this engine while its controller has
  // no delegate.
  engine->netController_->setDelegate(engine);
  MessageEngine::shareInstance()->startListening();
  engine->online_ = true;
  return engine;
}

uint32_t CoreEngine::versionID(std::string_view version) {
  uint32_t pieces[3] = {0, 0, 0};
  for (int i = 0; i < 3 && !version.empty(); ++i) {
    size_t dot = version.find('.');
    pieces[i] = leadingNumber(version.substr(0, dot));
    version = dot == std::string_view::npos ? std::string_view{} : version.substr(dot + 1);
  }
  // "2.1.3" becomes 20000 + 100 + 3 = 20103. Different versions keep different numbers, in the
  // right order, while the second and third pieces stay below 100.
  return pieces[0] * 10000 + pieces[1] * 100 + pieces[2];
}

void CoreEngine::update() {
  std::string stored = AppSetting::userInfoVersion();
  std::string running = StringHelper::version();
  // Compared by number, so going from "1.2" to "1.2.0" (both 10200) writes nothing and the stored
  // text stays "1.2".
  if (versionID(stored) == versionID(running)) return;
  AppSetting::oldVersion(stored);
  AppSetting::newVersion(running);
  // Replaces the mark that was read above; its former text is already kept as the old version.
  AppSetting::userInfoVersion(running);
}

void CoreEngine::loginWithUserName(const std::string& userName, const std::string& password) {
  // An engine made with the plain constructor has no controller; its network requests do nothing
  // and no notification follows.
  if (netController_) netController_->loginWithUserName(userName, password);
}

void CoreEngine::downloadPictureWithUrl(const std::string& url) {
  if (netController_) netController_->downloadFile(FileManager::picturePathOfUrl(url), url);
}

void CoreEngine::getUserInfoOf(uint64_t userId) {
  if (netController_) netController_->getUserInfoOf(userId);
}

void CoreEngine::loadChats(std::vector<ChatsItem>& chats) { DBController::loadChats(chats); }

void CoreEngine::loadContacts(std::vector<UserInfo>& contacts) { DBController::loadContacts(contacts); }

std::string CoreEngine::getUserNameOf(uint64_t userId) { return DBController::getUserNameOf(userId); }

void CoreEngine::netControllerLoginError(NetController*, const std::string&) { post(kNetLoginFailure); }

void CoreEngine::netControllerLoginResult(NetController*, const std::string&) { post(kNetLoginSuccess); }

void CoreEngine::netControllerUserInfoError(NetController*, const std::string& error, uint64_t userId) {
  post(kNetUserInfoFailure, {{"userid", userId}, {"error", error}});
}

void CoreEngine::netControllerUserInfoResult(NetController*, const std::string&, uint64_t userId) {
  // Printed unsigned: an id above the signed range must not read negative.
  post(kNetUserInfoSuccess, {{"userid", userId},
                             {"username", pf::format("好友%llu新名字", static_cast<unsigned long long>(userId))},
                             {"avatar", kSampleAvatarUrl}});
}

void CoreEngine::netControllerDownloadFileError(NetController*, const std::string& error, const std::string&,
                                                const std::string& url) {
  post(kNetDownloadFileFailure, {{"url", url}, {"error", error}});
}

void CoreEngine::netControllerDownloadFileSuccessWith(NetController*, const std::string&, const std::string& url) {
  post(kNetDownloadFileSuccess, {{"url", url}});
}
