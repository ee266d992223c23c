#pragma once

// What the push codec tells the push controller about its connection.
// Every operation is required; calls come on the main run loop.
class NetworkStatuDelegate {
 public:
  virtual ~NetworkStatuDelegate() = default;
  virtual void didConnectSuccess() = 0;
  virtual void handleDidDisConnect() = 0;
  virtual void handleConnectTimeOut() = 0;
  virtual void handleReadTimeOut() = 0;
  virtual void handleReadMaxOut() = 0;
  virtual void handleWriteTimeOut() = 0;
  virtual void handleConnectDownOrNil() = 0;
};
