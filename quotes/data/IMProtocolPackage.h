#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

// One packet of the quote push channel. On the wire: the two flag bytes
// "QZ", the type and the payload length (both signed 32-bit little-endian),
// then the payload. The attributes are the payload's values: texts for a
// received packet, what the builder gave for one to send.
struct IMProtocolPackage {
  static constexpr const char* kHeadFlag = "QZ";
  static constexpr size_t kHeaderSize = 10;

  // Client packets.
  static constexpr int32_t kKeepAlive = 0;
  static constexpr int32_t kLogin = 2;
  static constexpr int32_t kCheckNet = 98;
  static constexpr int32_t kSubscribe = 100;
  static constexpr int32_t kCancelSubscribe = 102;
  // Server packets.
  static constexpr int32_t kSessionKey = 1;
  static constexpr int32_t kLoginResult = 3;
  static constexpr int32_t kCheckNetResult = 99;
  static constexpr int32_t kSubscribeResult = 101;
  static constexpr int32_t kCancelSubscribeResult = 103;
  static constexpr int32_t kStockInfo = 10000;
  static constexpr int32_t kStockDetail = 10001;
  static constexpr int32_t kStockTime = 10003;

  // Field widths of the log-in packet and of a stock key.
  static constexpr size_t kLoginWordField = 20;
  static constexpr size_t kTextField = 8;

  std::string headFlag;
  int32_t ptype = 0;
  int32_t version = 0;  // not on the wire
  int32_t remark = 0;   // not on the wire
  int32_t leng = 0;
  nlohmann::json attrArray = nlohmann::json::array();

  // A packet to send: the flag "QZ", the type, the attributes, and the
  // payload length the type gives (0 for 0, 98 and 102; 28 for the log-in;
  // 8 + 8 per stock for a subscription, counted from attribute 1).
  static IMProtocolPackage initWithType(int32_t type, nlohmann::json attrList);
};
