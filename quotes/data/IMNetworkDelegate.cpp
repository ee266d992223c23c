/*
 * Turns packet records into bytes to send, and cuts the received byte stream into packets for
 * their reply handlers. Received chunks collect in reciveBuffer_; handleReturnData checks the
 * header at its front, waits until the whole packet is there, decodes it and dispatches it, then
 * tries the next. Bytes that cannot begin a packet go through resynchronise, after which the same
 * loop carries on. Encoding and decoding are static and share no state with the stream, while
 * connection events are passed to a weakly held delegate.
 */
#include "quotes/data/IMNetworkDelegate.h"

#include <cstring>

#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "quotes/data/HQRowReader.h"
#include "quotes/data/IMFunctionRegistry.h"

using Json = nlohmann::json;

namespace {

using Package = IMProtocolPackage;

// Payload sizes of the received packets with a fixed layout.
constexpr int32_t kResultPayload = 4;
// The stock key, then 31 floats: 132 bytes, so the whole packet takes 142.
constexpr int32_t kStockInfoPayload = 8 + 31 * 4;
// Key, 16-bit, float, 32-bit and 16-bit values in that order: 20 bytes, matching the reads at
// offsets 18, 20, 24 and 28 in convertNSData2Pkg.
constexpr int32_t kStockDetailPayload = 8 + 2 + 4 + 4 + 2;
// 26 bytes; the last float starts at packet offset 32 and ends at 36, the packet's size.
constexpr int32_t kStockTimePayload = 8 + 2 + 4 + 4 + 4 + 4;

// A type without an entry is held only to the kMaxPayload bound. The decoder reads fixed offsets
// with no checks of its own, so a type it reads that way needs its exact size here.
std::optional<int32_t> fixedPayload(int32_t type) {
  switch (type) {
    case Package::kLoginResult:
    case Package::kSubscribeResult:
    case Package::kCancelSubscribeResult:
      return kResultPayload;
    case Package::kStockInfo:
      return kStockInfoPayload;
    case Package::kStockDetail:
      return kStockDetailPayload;
    case Package::kStockTime:
      return kStockTimePayload;
    default:
      return std::nullopt;
  }
}

// Least significant byte first: 100 goes out as 64 00 00 00 in hex. The unsigned copy gives
// negative values a defined bit pattern to shift.
void putInt32(std::string& out, int32_t value) {
  auto u = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// The caller must make sure that four bytes exist at `at`. Each byte passes through unsigned char,
// because a negative char would sign-extend and set the higher bytes too.
uint32_t readU32(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}
int32_t readI32(std::string_view bytes, size_t at) { return static_cast<int32_t>(readU32(bytes, at)); }
uint16_t readU16(std::string_view bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) |
                               (static_cast<unsigned char>(bytes[at + 1]) << 8));
}
// Copies the bit pattern instead of converting the integer's numeric value.
float readFloat(std::string_view bytes, size_t at) {
  uint32_t bits = readU32(bytes, at);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Received text as valid UTF-8: a byte that starts no well-formed sequence
// becomes U+FFFD, so later JSON and log output never meet broken text.
std::string wellFormed(std::string_view bytes) {
  if (pf::text::isValidUtf8(bytes)) return std::string(bytes);
  std::string out;
  // The loop has no step of its own: decodeNext moves pos forward.
  for (size_t pos = 0; pos < bytes.size();) pf::text::appendUtf8(out, pf::text::decodeNext(bytes, pos));
  return out;
}

// A stock key: up to 8 bytes, ending at the first zero byte.
std::string stockKey(std::string_view packet) {
  std::string_view field = packet.substr(Package::kHeaderSize, Package::kTextField);
  // A key that fills all 8 bytes has no zero byte; find then gives npos and substr keeps the whole
  // field.
  return wellFormed(field.substr(0, field.find('\0')));
}

// A text field of `width` bytes: the low byte of each character (in
// UTF-16 units, as the server reads them), cut or padded with zero bytes.
void putTextField(std::string& out, const Json& value, size_t width) {
  std::string text;
  // A value that cannot be read as text leaves the field all zero bytes. It still takes its full
  // width, so the fields after it stay in place.
  try {
    text = hqread::text(value);
  } catch (const HQBadRow&) {
  }
  std::u16string units = pf::text::toUtf16(text);
  for (size_t i = 0; i < width; ++i) out.push_back(i < units.size() ? static_cast<char>(units[i] & 0xFF) : '\0');
}

// An unreadable value becomes 0, so a bad attribute does not stop the packet from being encoded.
int32_t integerOf(const Json& value) {
  try {
    return hqread::integer(value);
  } catch (const HQBadRow&) {
    return 0;
  }
}

std::string floatText(float value) { return pf::format("%f", static_cast<double>(value)); }

}  // namespace

IMNetworkDelegate::~IMNetworkDelegate() { pf::log("imnetworkAgent dealloc"); }

// The length sent is measured from the payload built here; package.leng is not consulted. Types
// other than log-in and subscribe go out as a bare header, whatever attributes they hold.
std::string IMNetworkDelegate::convertPkg2NSData(const IMProtocolPackage& package) {
  pf::log(pf::format("发包啦%d", package.ptype));
  std::string payload;
  const Json& attrs = package.attrArray;
  if (package.ptype == Package::kSubscribe) {
    // Two integers lead, 0 where missing, then 8 bytes per key. ["0", "2", ["SH600000",
    // "SZ000001"]] gives 4 + 4 + 16 = 24 payload bytes.
    putInt32(payload, attrs.size() > 0 ? integerOf(attrs[0]) : 0);
    putInt32(payload, attrs.size() > 1 ? integerOf(attrs[1]) : 0);
    for (size_t i = 2; i < attrs.size(); ++i) {
      if (!attrs[i].is_array()) continue;
      for (const auto& key : attrs[i]) {
        std::string field;
        putTextField(field, key, Package::kTextField);
        pf::log("stock is " + field.substr(0, field.find('\0')));
        payload += field;
      }
    }
  } else if (package.ptype == Package::kLogin) {
    for (size_t i = 0; i < attrs.size(); ++i) {
      putTextField(payload, attrs[i], i == 0 ? Package::kLoginWordField : Package::kTextField);
    }
  }
  std::string out;
  out.reserve(Package::kHeaderSize + payload.size());
  // The flag fills exactly two bytes even if it is shorter, which keeps the type at offset 2 and
  // the length at 6.
  for (size_t i = 0; i < 2; ++i) out.push_back(i < package.headFlag.size() ? package.headFlag[i] : '\0');
  putInt32(out, package.ptype);
  // The length always tells the bytes that follow: a record whose length
  // disagrees with its keys must not shift every later packet.
  putInt32(out, static_cast<int32_t>(payload.size()));
  out += payload;
  return out;
}

bool IMNetworkDelegate::isPlausibleLength(int32_t type, int32_t length) {
  if (auto fixed = fixedPayload(type)) return length == *fixed;
  return length >= 0 && length <= kMaxPayload;
}

// Offsets in the cases below count from the start of the packet, so the payload begins at 10 and
// the values after a stock key at 18.
std::optional<IMProtocolPackage> IMNetworkDelegate::convertNSData2Pkg(std::string_view packet) {
  if (packet.size() < Package::kHeaderSize) return std::nullopt;
  IMProtocolPackage package;
  package.headFlag = wellFormed(packet.substr(0, 2));
  package.ptype = readI32(packet, 2);
  package.leng = readI32(packet, 6);
  // The sign test comes before the cast to size_t, where a negative length would turn into a huge
  // one. Once this passes, a fixed-layout packet has exactly its size and the offset reads below
  // stay in bounds.
  if (package.headFlag != Package::kHeadFlag || package.leng < 0 ||
      static_cast<size_t>(package.leng) != packet.size() - Package::kHeaderSize ||
      !isPlausibleLength(package.ptype, package.leng)) {
    return std::nullopt;
  }
  Json& attrs = package.attrArray;
  const std::string_view payload = packet.substr(Package::kHeaderSize);
  switch (package.ptype) {
    case Package::kSessionKey:
    case Package::kCheckNetResult:
      attrs.push_back(wellFormed(payload));
      break;
    case Package::kLoginResult:
    case Package::kSubscribeResult:
    case Package::kCancelSubscribeResult:
      attrs.push_back(std::to_string(readI32(packet, 10)));
      break;
    case Package::kStockInfo:
      attrs.push_back(stockKey(packet));
      // The last float, i = 30, is read at 138 and ends at 142. Float i lands in attrs[i + 1],
      // after the key.
      for (size_t i = 0; i < 31; ++i) attrs.push_back(floatText(readFloat(packet, 18 + 4 * i)));
      break;
    case Package::kStockDetail:
      attrs.push_back(stockKey(packet));
      attrs.push_back(std::to_string(readU16(packet, 18)));
      attrs.push_back(floatText(readFloat(packet, 20)));
      attrs.push_back(std::to_string(readI32(packet, 24)));
      attrs.push_back(std::to_string(readU16(packet, 28)));
      break;
    case Package::kStockTime:
      attrs.push_back(stockKey(packet));
      attrs.push_back(std::to_string(readU16(packet, 18)));
      attrs.push_back(floatText(readFloat(packet, 20)));
      attrs.push_back(std::to_string(readI32(packet, 24)));
      attrs.push_back(floatText(readFloat(packet, 28)));
      attrs.push_back(floatText(readFloat(packet, 32)));
      break;
    // An unknown type still yields a record, with no attributes, and is dispatched like the
    // others.
    default:
      break;
  }
  return package;
}

void IMNetworkDelegate::handleReturnData(const std::string& bytes) {
  reciveBuffer_ += bytes;
  // A single byte is too little to compare with the flag, so it waits for the next chunk.
  while (reciveBuffer_.size() >= 2) {
    if (reciveBuffer_.compare(0, 2, Package::kHeadFlag) != 0) {
      resynchronise();
      continue;
    }
    if (reciveBuffer_.size() < Package::kHeaderSize) break;
    int32_t type = readI32(reciveBuffer_, 2);
    int32_t length = readI32(reciveBuffer_, 6);
    // Judged as soon as the header is complete. Waiting for the body first would let a bogus
    // length hold up the stream.
    if (!isPlausibleLength(type, length)) {
      pf::log(pf::format("[ERROR]推送包头无效: type %d, length %d", type, length));
      resynchronise();
      continue;
    }
    size_t size = Package::kHeaderSize + static_cast<size_t>(length);
    if (reciveBuffer_.size() < size) break;
    // Copied out and erased before dispatch, so the buffer already starts at the next packet when
    // the handler runs.
    std::string packet = reciveBuffer_.substr(0, size);
    reciveBuffer_.erase(0, size);
    if (auto package = convertNSData2Pkg(packet)) disPatchPackage(*package);
  }
}

// Needs a non-empty buffer. The search starts at 1 so that a rejected "QZ" at the front is not
// found again; at least one byte goes each time, which lets the caller's loop end.
void IMNetworkDelegate::resynchronise() {
  size_t next = reciveBuffer_.find(Package::kHeadFlag, 1);
  if (next == std::string::npos) {
    // A trailing "Q" may begin the next header.
    next = reciveBuffer_.back() == 'Q' ? reciveBuffer_.size() - 1 : reciveBuffer_.size();
  }
  pf::log(pf::format("[ERROR]推送数据无法识别，丢弃%zu字节", next));
  reciveBuffer_.erase(0, next);
}

// The handler is made anew for each packet from its type, as "HQFunction10000" for 10000. Without
// a registered handler the packet ends at the log line.
void IMNetworkDelegate::disPatchPackage(const IMProtocolPackage& package) {
  pf::log(pf::format("返回包[%d]", package.ptype));
  auto handler = IMFunctionRegistry::shared().make(pf::format("HQFunction%d", package.ptype));
  if (handler) handler->excute(package.attrArray);
}

// As in the forwarding methods below, the weak delegate is locked for the call, and the event is
// dropped if it is gone.
void IMNetworkDelegate::didConnectSuccess() {
  if (auto d = netStatusChangeDelegate()) d->didConnectSuccess();
}

// Lets every send through without looking at the bytes.
bool IMNetworkDelegate::willSendDataIfYES(const std::string&) { return true; }

void IMNetworkDelegate::handleDidDisConnect() {
  if (auto d = netStatusChangeDelegate()) d->handleDidDisConnect();
}

void IMNetworkDelegate::handleConnectTimeOut() {
  if (auto d = netStatusChangeDelegate()) d->handleConnectTimeOut();
}

void IMNetworkDelegate::handleReadTimeOut() {
  if (auto d = netStatusChangeDelegate()) d->handleReadTimeOut();
}

void IMNetworkDelegate::handleReadMaxOut() {
  if (auto d = netStatusChangeDelegate()) d->handleReadMaxOut();
}

void IMNetworkDelegate::handleWriteTimeOut() {
  if (auto d = netStatusChangeDelegate()) d->handleWriteTimeOut();
}

void IMNetworkDelegate::handleConnectDownOrNil() {
  if (auto d = netStatusChangeDelegate()) d->handleConnectDownOrNil();
}
