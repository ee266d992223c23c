/*
 * Sends log-in and user-information requests and file downloads through two connection objects and
 * passes the outcomes to one delegate. Each HTTP request goes out with a small JSON param that
 * names its type; the callbacks read the type from the param they receive and choose the delegate
 * method by it. The delegate is held weakly and locked at each report, so an outcome that arrives
 * after it is gone is dropped.
 */
#include "Classes/AppEgine/Core/NetController.h"

#include "platform/foundation/Log.h"

namespace {

// A missing or non-integer type reads 0, which matches neither request type, so the callbacks then
// report nothing.
int typeOf(const nlohmann::json& param) {
  auto it = param.find("type");
  return it != param.end() && it->is_number_integer() ? it->get<int>() : 0;
}

// The integer check also holds for unsigned JSON numbers, so an id above the signed 64-bit range
// is read whole.
uint64_t userIdOf(const nlohmann::json& param) {
  auto it = param.find("userid");
  return it != param.end() && it->is_number_integer() ? it->get<uint64_t>() : 0;
}

}  // namespace

std::shared_ptr<NetController> NetController::create() {
  // The constructor is private, so make_shared cannot reach it and new is used directly.
  std::shared_ptr<NetController> controller(new NetController());
  controller->httpConnection_ = std::make_shared<HTTPConnection>();
  controller->httpConnection_->setMaxNumberOfURLConnection(HTTPConnection::kDefaultMaxConnections);
  // The connections take the controller through a shared_ptr, which does not exist yet inside the
  // constructor; this is why the wiring is done in create().
  controller->httpConnection_->setDelegate(controller);
  controller->downloadConnection_ = std::make_shared<DLConnection>();
  controller->downloadConnection_->setMaxNumberOfDLConnection(DLConnection::kDefaultMaxDownloads);
  controller->downloadConnection_->setDelegate(controller);
  return controller;
}

void NetController::loginWithUserName(const std::string&, const std::string&) {
  httpConnection_->requestWebDataWithURL(kLoginUrl, {{"type", kTypeLogin}}, true, true);
}

void NetController::getUserInfoOf(uint64_t userId) {
  // The id is printed unsigned, as it is kept: one above the signed range
  // must not turn negative in the query.
  std::string url = pf::format("%s?uid=%llu", kUserInfoUrl, static_cast<unsigned long long>(userId));
  // The id goes into the param as well as the URL: the reply text is passed on unread, and the
  // callbacks take the id from the param.
  httpConnection_->requestWebDataWithURL(url, {{"type", kTypeUserInfo}, {"userid", userId}}, true, true);
}

void NetController::downloadFile(const std::string& path, const std::string& url) {
  downloadConnection_->downloadFile(path, url);
}

void NetController::httpConnectError(HTTPConnection&, const pf::HttpError& error, const nlohmann::json& param) {
  auto delegate = delegate_.lock();
  if (!delegate) return;
  int type = typeOf(param);
  if (type == kTypeUserInfo) {
    delegate->netControllerUserInfoError(this, error.message, userIdOf(param));
  } else if (type == kTypeLogin) {
    delegate->netControllerLoginError(this, error.message);
  }
}

void NetController::httpConnectFinish(HTTPConnection&, const std::optional<std::string>& body,
                                      const nlohmann::json& param) {
  auto delegate = delegate_.lock();
  if (!delegate) return;
  // A finished request without a body is reported as a result with empty text, not as an error.
  std::string text = body.value_or("");
  int type = typeOf(param);
  if (type == kTypeUserInfo) {
    delegate->netControllerUserInfoResult(this, text, userIdOf(param));
  } else if (type == kTypeLogin) {
    delegate->netControllerLoginResult(this, text);
  }
}

// Downloads need no type lookup; path and url tell the delegate which file is meant.
void NetController::dlConnectionFinishedWithPath(DLConnection&, const std::string& path, const std::string& url,
                                                 const nlohmann::json&) {
  if (auto delegate = delegate_.lock()) delegate->netControllerDownloadFileSuccessWith(this, path, url);
}

void NetController::dlConnectionDownloadFailure(DLConnection&, const std::string& error, const std::string& path,
                                                const std::string& url, const nlohmann::json&) {
  if (auto delegate = delegate_.lock()) delegate->netControllerDownloadFileError(this, error, path, url);
}
