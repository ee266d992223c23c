#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "VXLib/NETWORK/IClientSocketDelegate.h"
#include "quotes/data/IMProtocolPackage.h"
#include "quotes/data/NetworkStatuDelegate.h"

// The push channel's codec: the socket client's delegate. It keeps the
// received bytes, cuts whole packets off them, decodes each and hands it
// to the reply handler registered for its type, all inside the call that
// delivered the bytes, on the main run loop. Connection events go on to
// the push controller.
//
// The stream is checked as it is cut: a header must start with "QZ" and
// carry a length that fits its type (exactly the layout of a fixed-size
// packet, at most kMaxPayload bytes otherwise). Anything else is garbage:
// it is dropped up to the next "QZ", and framing goes on from there, so a
// bad length can neither stall the stream nor shift later packets.
class IMNetworkDelegate : public IClientSocketDelegate {
 public:
  // Bound on the payload of the packets without a fixed layout (texts,
  // unknown types).
  static constexpr int32_t kMaxPayload = 4096;

  IMNetworkDelegate() = default;
  ~IMNetworkDelegate() override;

  // The bytes of a packet to send.
  static std::string convertPkg2NSData(const IMProtocolPackage& package);
  // The record of one whole received packet (header and payload), or
  // nothing when the bytes are not a well-formed packet of their type.
  static std::optional<IMProtocolPackage> convertNSData2Pkg(std::string_view packet);
  // The payload length a received packet of the type may carry.
  static bool isPlausibleLength(int32_t type, int32_t length);

  void handleReturnData(const std::string& bytes) override;
  void disPatchPackage(const IMProtocolPackage& package);

  std::shared_ptr<NetworkStatuDelegate> netStatusChangeDelegate() const { return netStatusChangeDelegate_.lock(); }
  void setNetStatusChangeDelegate(std::weak_ptr<NetworkStatuDelegate> delegate) {
    netStatusChangeDelegate_ = std::move(delegate);
  }
  // Bytes received and not yet cut into packets.
  const std::string& reciveBuffer() const { return reciveBuffer_; }

  void didConnectSuccess() override;
  bool willSendDataIfYES(const std::string& bytes) override;
  void handleDidDisConnect() override;
  void handleConnectTimeOut() override;
  void handleReadTimeOut() override;
  void handleReadMaxOut() override;
  void handleWriteTimeOut() override;
  void handleConnectDownOrNil() override;

 private:
  // Drops leading bytes up to the next possible head flag.
  void resynchronise();

  std::weak_ptr<NetworkStatuDelegate> netStatusChangeDelegate_;
  std::string reciveBuffer_;
};
