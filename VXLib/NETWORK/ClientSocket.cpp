/*
 * Sits between one AsyncSocket and the application's delegate. startListener creates the socket,
 * stores the delegate and subscribes to the send notification; after that, posted packets go
 * through handSend to the socket, and the socket's events come back through the onSocket
 * overrides. Both directions look at curDelegate_, so clearing it in closeListener ends the calls
 * to the application while the socket object stays.
 */
#include "VXLib/NETWORK/ClientSocket.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace {
// Reads carry no time-out and every read and write the same tag.
constexpr long kTag = 0;
}  // namespace

ClientSocket::~ClientSocket() {
  if (observing_) pf::NotificationCenter::defaultCenter().removeObserver(this, kSendNotification);
  curDelegate_.reset();
  clientsc_.reset();
}

void ClientSocket::startListener(const std::string& host, int32_t port,
                                 std::shared_ptr<IClientSocketDelegate> delegate) {
  startListener(host, port, kDefaultConnectTimeout, std::move(delegate));
}

void ClientSocket::startListener(const std::string& host, int32_t port, double timeoutSeconds,
                                 std::shared_ptr<IClientSocketDelegate> delegate) {
  // The test is for the object, not for an open connection: a start that failed or was closed also
  // leaves clientsc_ set and blocks another.
  if (clientsc_) {
    pf::log("此socket已经打开监听，禁止重复打开同一个socket！");
    return;
  }
  auto self = shared_from_this();
  clientsc_ = std::make_shared<AsyncSocket>(std::weak_ptr<AsyncSocketDelegate>(self));
  curDelegate_ = std::move(delegate);
  std::string error;
  // A failure here is logged and not passed to the delegate. The observer is still added, so the
  // next posted packet brings handleConnectDownOrNil.
  if (!clientsc_->connectToHost(host, static_cast<uint16_t>(port), timeoutSeconds, &error)) {
    pf::log(pf::format("Error: %s", error.c_str()));
  }
  // The observer holds a weak reference, so the subscription does not keep the client alive.
  std::weak_ptr<ClientSocket> weak = self;
  pf::NotificationCenter::defaultCenter().addObserver(std::weak_ptr<void>(self), kSendNotification, nullptr,
                                                      [weak](const pf::Notification& note) {
                                                        if (auto client = weak.lock()) client->handSend(note);
                                                      });
  observing_ = true;
}

void ClientSocket::closeListener() {
  if (clientsc_) clientsc_->disconnect();
  curDelegate_.reset();
}

void ClientSocket::handSend(const pf::Notification& notification) {
  auto delegate = curDelegate_;  // a callback may close the client
  if (!delegate) return;
  std::optional<std::string> bytes;
  if (notification.userInfo.is_object() && notification.userInfo.contains(kSendKey)) {
    bytes = pf::plist::dataBytes(notification.userInfo[kSendKey]);
  }
  if (!bytes) {
    pf::log("NOTIFICATION_FOR_SEND carries no packet under \"pkg\"");
    return;
  }
  // The delegate is asked only while the socket is connected, and sees the bytes before they are
  // moved into the write.
  if (clientsc_ && clientsc_->isConnected()) {
    if (delegate->willSendDataIfYES(*bytes)) clientsc_->writeData(std::move(*bytes), kTag);
  } else {
    delegate->handleConnectDownOrNil();
  }
}

void ClientSocket::onSocketDidConnect(AsyncSocket& sock, const std::string&, uint16_t) {
  sock.readData(kTag);
  if (auto delegate = curDelegate_) delegate->didConnectSuccess();
}

void ClientSocket::onSocketWillDisconnectWithError(AsyncSocket&, const AsyncSocketError& error) {
  auto delegate = curDelegate_;
  if (!delegate) return;
  switch (error.code) {
    case AsyncSocketError::kCanceled:
      pf::log("连接请求被取消");
      break;
    case AsyncSocketError::kConnectTimeout:
      delegate->handleConnectTimeOut();
      pf::log("请求连接超时");
      break;
    case AsyncSocketError::kReadMaxedOut:
      delegate->handleReadMaxOut();
      pf::log("数据读取溢出！");
      break;
    case AsyncSocketError::kReadTimeout:
      delegate->handleReadTimeOut();
      pf::log("读取数据超时");
      break;
    case AsyncSocketError::kWriteTimeout:
      delegate->handleWriteTimeOut();
      pf::log("往服务端写数据超时");
      break;
    // Other codes, kSocketError among them, make no call here; the application learns of the end
    // from handleDidDisConnect.
    default:
      break;
  }
}

void ClientSocket::onSocketDidDisconnect(AsyncSocket&) {
  if (auto delegate = curDelegate_) delegate->handleDidDisConnect();
}

void ClientSocket::onSocketDidReadData(AsyncSocket& sock, const std::string& data, long) {
  // One read yields one chunk, so the next read is requested before the data is handed on; without
  // it the first chunk would be the last.
  sock.readData(kTag);
  if (auto delegate = curDelegate_) delegate->handleReturnData(data);
}

void ClientSocket::onSocketDidSecure(AsyncSocket&) {}
