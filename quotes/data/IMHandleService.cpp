/*
 * Encodes push requests as packet bytes and posts them as notifications, so callers need no
 * socket.
 */
#include "quotes/data/IMHandleService.h"

#include "Classes/AppEgine/Core/Other/EncryptHelper.h"
#include "VXLib/NETWORK/ClientSocket.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "quotes/data/IMNetworkDelegate.h"
#include "quotes/data/IMProtocolPackage.h"

using Json = nlohmann::json;

std::string IMHandleService::prepareIMPkgWithType(int32_t type, const Json& data) {
  return IMNetworkDelegate::convertPkg2NSData(IMProtocolPackage::initWithType(type, data));
}

void IMHandleService::sendForKeepLive() { send(prepareIMPkgWithType(IMProtocolPackage::kKeepAlive, nullptr)); }

void IMHandleService::doLogin(const std::string& sessionKey) {
  // An empty key would still hash to a well-formed answer, so it must be stopped here.
  if (sessionKey.empty()) return;
  send(prepareIMPkgWithType(IMProtocolPackage::kLogin, Json::array({kLoginWord, loginAnswer(sessionKey)})));
}

void IMHandleService::doCheckNet() { send(prepareIMPkgWithType(IMProtocolPackage::kCheckNet, nullptr)); }

void IMHandleService::doSubscribe(const Json& attrs) {
  send(prepareIMPkgWithType(IMProtocolPackage::kSubscribe, attrs));
}

void IMHandleService::doCancelSubscribe() { send(prepareIMPkgWithType(IMProtocolPackage::kCancelSubscribe, nullptr)); }

std::string IMHandleService::loginAnswer(const std::string& sessionKey) {
  // The inner digest is joined on as 32 hexadecimal characters, not 16 raw bytes: a 16-character
  // key makes 48 characters to hash.
  return EncryptHelper::md5Hex(sessionKey + EncryptHelper::md5Hex(kLoginWord, false), false).substr(0, 8);
}

void IMHandleService::send(const std::string& bytes) {
  // Wrapped as data, not plain JSON text, because packets hold NULs and need not be UTF-8; the
  // receiver must unwrap them.
  pf::NotificationCenter::defaultCenter().post(ClientSocket::kSendNotification, nullptr,
                                               {{ClientSocket::kSendKey, pf::plist::makeData(bytes)}});
}
