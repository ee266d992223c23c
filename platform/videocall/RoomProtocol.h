#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

// The video-call kit's room protocol over TCP, shared by the kit and the
// local room server. Every packet is a 32-bit big-endian length, then that
// many bytes: one kind byte and the body.
//   'J'  a JSON object with an "op" (login, enter, option, speak, camera,
//        text, leave, logout from the client; login, enter, userEnter,
//        userLeave, text from the room)
//   'B'  transparent bytes: the peer's user id (32-bit big-endian; the
//        addressee when the client sends, the sender when the room does),
//        then the bytes as they are
//   'F'  one video frame: user id (32-bit), width and height (16-bit each),
//        then width × height RGB triples, rows from the top
struct RoomPacket {
  char kind = 'J';
  std::string body;

  bool operator==(const RoomPacket&) const = default;
};

struct RoomFrame {
  int32_t userId = 0;
  int width = 0;
  int height = 0;
  std::string rgb;  // width * height * 3 bytes
};

namespace room {

// Larger packets are refused: a corrupt length must not make a peer wait
// for gigabytes.
inline constexpr size_t kMaxPacketBytes = 4u << 20;

RoomPacket json(const nlohmann::json& message);
RoomPacket bytes(int32_t peer, std::string_view data);
RoomPacket frame(const RoomFrame& frame);

std::string encode(const RoomPacket& packet);

// The message of a 'J' packet; nothing for another kind, text that is not
// a JSON object, or an object without a text "op".
std::optional<nlohmann::json> parseJson(const RoomPacket& packet);
// Peer and bytes of a 'B' packet.
std::optional<std::pair<int32_t, std::string>> parseBytes(const RoomPacket& packet);
// A 'F' packet whose sizes match its pixels.
std::optional<RoomFrame> parseFrame(const RoomPacket& packet);

// Cuts a byte stream into packets, however it is split on the way.
class Decoder {
 public:
  // Appends the bytes and moves every whole packet into `out`. False once
  // the stream is corrupt (an empty or oversized packet); it then stays
  // false and the connection is to be closed.
  bool feed(std::string_view data, std::vector<RoomPacket>& out);
  bool failed() const { return failed_; }

 private:
  std::string pending_;
  bool failed_ = false;
};

}  // namespace room
}  // namespace pf
