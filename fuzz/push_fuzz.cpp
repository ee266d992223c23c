// The push channel's receiving side on any bytes: the stream is cut into
// chunks whose sizes the input's first bytes choose, framed, decoded and
// handed to the reply handlers. Nothing may crash or throw, the receive
// buffer never holds more than one packet's worth of bytes, and everything
// the handlers post is valid JSON (well-formed UTF-8). The encoder, given
// any attributes, always writes a length that matches its payload.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "quotes/data/IMNetworkDelegate.h"
#include "quotes/data/IMProtocolPackage.h"

namespace {

int32_t readI32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return static_cast<int32_t>(value);
}

void mustDump(const nlohmann::json& value) {
  try {
    (void)value.dump();
  } catch (const nlohmann::json::exception&) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    pf::setLogSink([](std::string_view) {});
    pf::NotificationCenter::defaultCenter().addObserver(&ready, "", nullptr,
                                                        [](const pf::Notification& n) { mustDump(n.userInfo); });
    return true;
  }();
  (void)ready;
  if (size < 2) return 0;
  const size_t chunkA = data[0] % 16 + 1;
  const size_t chunkB = data[1] % 200 + 1;
  const std::string stream(reinterpret_cast<const char*>(data) + 2, size - 2);

  IMNetworkDelegate codec;
  for (size_t at = 0, i = 0; at < stream.size(); ++i) {
    size_t n = std::min(i % 2 ? chunkB : chunkA, stream.size() - at);
    codec.handleReturnData(stream.substr(at, n));
    at += n;
    if (codec.reciveBuffer().size() >= IMProtocolPackage::kHeaderSize + IMNetworkDelegate::kMaxPayload) std::abort();
  }

  if (auto package = IMNetworkDelegate::convertNSData2Pkg(stream)) {
    if (package->headFlag != IMProtocolPackage::kHeadFlag) std::abort();
    mustDump(package->attrArray);
  }

  // Read with the project's nesting limit: the harness's own copy of a
  // "[[[[..." text would otherwise overflow the stack.
  auto attrs = pf::parseJson(stream);
  if (!attrs.is_discarded()) {
    for (int32_t type : {0, 2, 98, 100, 102, static_cast<int32_t>(data[0])}) {
      std::string bytes = IMNetworkDelegate::convertPkg2NSData(IMProtocolPackage::initWithType(type, attrs));
      if (bytes.size() < IMProtocolPackage::kHeaderSize ||
          readI32(bytes, 6) != static_cast<int32_t>(bytes.size() - IMProtocolPackage::kHeaderSize)) {
        std::abort();
      }
    }
  }
  return 0;
}
