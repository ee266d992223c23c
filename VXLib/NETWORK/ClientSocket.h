#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "VXLib/NETWORK/AsyncSocket.h"
#include "VXLib/NETWORK/IClientSocketDelegate.h"
#include "platform/foundation/NotificationCenter.h"

// The framework's TCP client: one connection to a host and port. Received
// bytes go to the delegate chunk by chunk; packets that anybody posts as
// "NOTIFICATION_FOR_SEND" (the bytes as a data value under "pkg") are sent;
// the socket's errors become one delegate call each.
//
// A client opens once: a new connection needs a new client. Make it with
// std::make_shared and use it on the main thread.
class ClientSocket : public AsyncSocketDelegate, public std::enable_shared_from_this<ClientSocket> {
 public:
  static constexpr const char* kSendNotification = "NOTIFICATION_FOR_SEND";
  static constexpr const char* kSendKey = "pkg";
  static constexpr double kDefaultConnectTimeout = 5;

  ClientSocket() = default;
  // Stops observing the send notification, drops the delegate and the socket.
  ~ClientSocket() override;
  ClientSocket(const ClientSocket&) = delete;
  ClientSocket& operator=(const ClientSocket&) = delete;

  // Connects with a time-out of 5 s. The port is used as 16-bit.
  void startListener(const std::string& host, int32_t port, std::shared_ptr<IClientSocketDelegate> delegate);
  void startListener(const std::string& host, int32_t port, double timeoutSeconds,
                     std::shared_ptr<IClientSocketDelegate> delegate);
  // Disconnects, then drops the delegate: later socket events reach nobody.
  void closeListener();

  // The observer of "NOTIFICATION_FOR_SEND".
  void handSend(const pf::Notification& notification);

  const std::shared_ptr<AsyncSocket>& clientsc() const { return clientsc_; }
  void setClientsc(std::shared_ptr<AsyncSocket> socket) { clientsc_ = std::move(socket); }
  const std::shared_ptr<IClientSocketDelegate>& curDelegate() const { return curDelegate_; }

  // The socket's events.
  void onSocketDidConnect(AsyncSocket& sock, const std::string& host, uint16_t port) override;
  void onSocketWillDisconnectWithError(AsyncSocket& sock, const AsyncSocketError& error) override;
  void onSocketDidDisconnect(AsyncSocket& sock) override;
  void onSocketDidReadData(AsyncSocket& sock, const std::string& data, long tag) override;
  void onSocketDidSecure(AsyncSocket& sock) override;

 private:
  std::shared_ptr<AsyncSocket> clientsc_;
  std::shared_ptr<IClientSocketDelegate> curDelegate_;
  bool observing_ = false;
};
