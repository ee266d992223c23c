/*
 * Turns messages, transparent bytes and video frames into packets and back. json(), bytes() and
 * frame() build a body, and encode() puts the length and kind before it. On the far side
 * Decoder::feed() cuts the stream into packets for the parse functions, which return nothing for a
 * packet of another kind, so a caller may try them in turn.
 */
#include "platform/videocall/RoomProtocol.h"

namespace pf::room {
namespace {

void put32(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v >> 24));
  out.push_back(static_cast<char>(v >> 16));
  out.push_back(static_cast<char>(v >> 8));
  out.push_back(static_cast<char>(v));
}

void put16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v >> 8));
  out.push_back(static_cast<char>(v));
}

uint32_t get32(std::string_view in, size_t at) {
  // Where char is signed, 0xFF would widen to 0xFFFFFFFF without the step through unsigned char
  // and spoil the higher bytes.
  auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(in[at + i])); };
  return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

uint32_t get16(std::string_view in, size_t at) {
  auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(in[at + i])); };
  return b(0) << 8 | b(1);
}

}  // namespace

RoomPacket json(const nlohmann::json& message) {
  // Bytes that are not valid UTF-8 become replacement characters; the default handler would throw
  // from dump().
  return {'J', message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
}

RoomPacket bytes(int32_t peer, std::string_view data) {
  RoomPacket p{'B', {}};
  put32(p.body, static_cast<uint32_t>(peer));
  p.body.append(data);
  return p;
}

RoomPacket frame(const RoomFrame& f) {
  RoomPacket p{'F', {}};
  put32(p.body, static_cast<uint32_t>(f.userId));
  put16(p.body, static_cast<uint32_t>(f.width));
  put16(p.body, static_cast<uint32_t>(f.height));
  p.body.append(f.rgb);
  return p;
}

std::string encode(const RoomPacket& packet) {
  std::string out;
  out.reserve(packet.body.size() + 5);
  // The length counts the kind byte too: a 12-byte body is announced as 13 and takes 17 bytes on
  // the wire.
  put32(out, static_cast<uint32_t>(packet.body.size() + 1));
  out.push_back(packet.kind);
  out.append(packet.body);
  return out;
}

std::optional<nlohmann::json> parseJson(const RoomPacket& packet) {
  if (packet.kind != 'J') return std::nullopt;
  auto value = nlohmann::json::parse(packet.body, nullptr, false);
  if (!value.is_object() || !value.contains("op") || !value["op"].is_string()) return std::nullopt;
  return value;
}

std::optional<std::pair<int32_t, std::string>> parseBytes(const RoomPacket& packet) {
  if (packet.kind != 'B' || packet.body.size() < 4) return std::nullopt;
  return std::make_pair(static_cast<int32_t>(get32(packet.body, 0)), packet.body.substr(4));
}

std::optional<RoomFrame> parseFrame(const RoomPacket& packet) {
  if (packet.kind != 'F' || packet.body.size() < 8) return std::nullopt;
  RoomFrame f;
  f.userId = static_cast<int32_t>(get32(packet.body, 0));
  f.width = static_cast<int>(get16(packet.body, 4));
  f.height = static_cast<int>(get16(packet.body, 6));
  if (f.width == 0 || f.height == 0) return std::nullopt;
  // A 2 × 1 frame needs exactly 6 bytes after the 8 of its header. Multiplying as size_t keeps
  // large sizes from overflowing int.
  if (packet.body.size() - 8 != static_cast<size_t>(f.width) * static_cast<size_t>(f.height) * 3) return std::nullopt;
  f.rgb = packet.body.substr(8);
  return f;
}

bool Decoder::feed(std::string_view data, std::vector<RoomPacket>& out) {
  if (failed_) return false;
  pending_.append(data);
  size_t at = 0;
  while (pending_.size() - at >= 4) {
    uint32_t length = get32(pending_, at);
    if (length == 0 || length > kMaxPacketBytes) {
      failed_ = true;
      pending_.clear();
      return false;
    }
    // An incomplete packet stays in pending_ from its length on, and the next feed() reads that
    // length again.
    if (pending_.size() - at - 4 < length) break;
    out.push_back(RoomPacket{pending_[at + 4], pending_.substr(at + 5, length - 1)});
    at += 4 + length;
  }
  pending_.erase(0, at);
  return true;
}

}  // namespace pf::room
