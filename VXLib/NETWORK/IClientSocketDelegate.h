#pragma once

#include <string>

// The owner of a ClientSocket's connection. Every operation is required
// and is called on the main run loop.
class IClientSocketDelegate {
 public:
  virtual ~IClientSocketDelegate() = default;
  // The connection is up.
  virtual void didConnectSuccess() = 0;
  // Asked before each send: may these bytes go out?
  virtual bool willSendDataIfYES(const std::string& bytes) = 0;
  // A chunk of received bytes, as the connection delivered it (no framing).
  virtual void handleReturnData(const std::string& bytes) = 0;
  // The connection is down.
  virtual void handleDidDisConnect() = 0;
  virtual void handleConnectTimeOut() = 0;
  virtual void handleReadTimeOut() = 0;
  // A read reached its maximum length.
  virtual void handleReadMaxOut() = 0;
  virtual void handleWriteTimeOut() = 0;
  // Bytes were posted for sending while no connection was up.
  virtual void handleConnectDownOrNil() = 0;
};
