#include "Classes/AppEgine/Core/CoreEngine.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

void post(const char* name, nlohmann::json userInfo = nullptr) {
  pf::NotificationCenter::defaultCenter().post(name, nullptr, std::move(userInfo));
}

}  // namespace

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
