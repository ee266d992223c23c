/*
 * Checks that packets come out of the decoder as they went in, wherever the stream is split, and
 * that malformed bodies and corrupt lengths are refused. samplePackets() supplies the packets for
 * the round trips, covering all three kinds.
 */
#include "platform/videocall/RoomProtocol.h"

#include <gtest/gtest.h>

namespace room_protocol_test {

using pf::RoomPacket;
namespace room = pf::room;

std::vector<RoomPacket> samplePackets() {
  pf::RoomFrame frame{9001, 2, 1, std::string("\x01\x02\x03\xff\xfe\xfd", 6)};
  // The explicit length 12 keeps the zero byte, at which a plain literal would end, and the 0xFF,
  // which is not valid UTF-8.
  return {room::json({{"op", "login"}, {"user", "vx4711"}, {"password", "908172"}}),
          room::bytes(-1, std::string("SYS:10010|\0\xff", 12)), room::frame(frame),
          room::json({{"op", "text"}, {"text", "USR:0:请出示身份证"}})};
}

TEST(RoomProtocol, PacketsSurviveAStreamSplitAtAnyByte) {
  const auto packets = samplePackets();
  std::string stream;
  for (const auto& p : packets) stream += room::encode(p);
  for (size_t cut = 0; cut <= stream.size(); ++cut) {
    // Two cuts make three pieces, some of them empty. The first cut takes every position; the
    // second moves in steps of 7 to limit the combinations.
    for (size_t cut2 = cut; cut2 <= stream.size(); cut2 += 7) {
      room::Decoder decoder;
      std::vector<RoomPacket> out;
      ASSERT_TRUE(decoder.feed(std::string_view(stream).substr(0, cut), out));
      ASSERT_TRUE(decoder.feed(std::string_view(stream).substr(cut, cut2 - cut), out));
      ASSERT_TRUE(decoder.feed(std::string_view(stream).substr(cut2), out));
      ASSERT_EQ(out, packets) << "cut at " << cut << " and " << cut2;
    }
  }
  // Byte by byte as well.
  room::Decoder decoder;
  std::vector<RoomPacket> out;
  for (char c : stream) ASSERT_TRUE(decoder.feed(std::string_view(&c, 1), out));
  EXPECT_EQ(out, packets);
}

TEST(RoomProtocol, BodiesReadBackAndMalformedOnesAreRefused) {
  const auto packets = samplePackets();
  EXPECT_EQ((*room::parseJson(packets[0]))["user"], "vx4711");
  auto bytes = room::parseBytes(packets[1]);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->first, -1);
  EXPECT_EQ(bytes->second, std::string("SYS:10010|\0\xff", 12));
  auto frame = room::parseFrame(packets[2]);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->userId, 9001);
  EXPECT_EQ(frame->width, 2);
  EXPECT_EQ(frame->height, 1);
  EXPECT_EQ(frame->rgb.size(), 6u);

  EXPECT_FALSE(room::parseJson({'J', "not json"}));
  EXPECT_FALSE(room::parseJson({'J', "[1,2]"}));
  EXPECT_FALSE(room::parseJson({'J', R"({"op":3})"}));
  EXPECT_FALSE(room::parseJson(packets[1]));
  EXPECT_FALSE(room::parseBytes({'B', "abc"}));
  // A frame whose pixels do not fill its sizes.
  auto shortFrame = packets[2];
  // Leaves 5 pixel bytes where 2 × 1 × 3 = 6 are needed.
  shortFrame.body.pop_back();
  EXPECT_FALSE(room::parseFrame(shortFrame));
}

TEST(RoomProtocol, AnEmptyOrOversizedLengthMarksTheStreamCorrupt) {
  // The second head reads as 0x7F000000, far above the 4 MiB limit.
  for (std::string head : {std::string("\0\0\0\0", 4), std::string("\x7f\0\0\0", 4)}) {
    room::Decoder decoder;
    std::vector<RoomPacket> out;
    EXPECT_FALSE(decoder.feed(head + "Jxx", out));
    EXPECT_TRUE(decoder.failed());
    // Even a well-formed packet is refused now: after a corrupt length nobody knows where the next
    // packet starts.
    EXPECT_FALSE(decoder.feed(room::encode(room::json({{"op", "x"}})), out));
    EXPECT_TRUE(out.empty());
  }
}

}  // namespace room_protocol_test
