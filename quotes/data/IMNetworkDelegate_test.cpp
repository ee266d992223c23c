/*
 * Checks the push codec at byte level: encoding of client packets, decoding of server packets, and
 * framing when the stream is split or holds garbage. Small builders write server packets by hand,
 * so the expected bytes do not come from the codec's own helpers. The CodecTest fixture records
 * log lines and posted notifications, which lets the framing tests feed bytes in and judge the
 * result by what the real reply handlers post, in order. Tests that loop over cases make a new
 * codec for each, so no buffered bytes carry over.
 */
#include "quotes/data/IMNetworkDelegate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "quotes/data/IMProtocolPackage.h"

namespace im_network_delegate_test {

using Json = nlohmann::json;

// Little-endian, as the codec expects; the unsigned copy makes shifting a negative value well
// defined.
void putI32(std::string& out, int32_t value) {
  auto u = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}
void putU16(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}
// Sends the float's bit pattern, not its value rounded to an integer.
void putFloat(std::string& out, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  putI32(out, static_cast<int32_t>(bits));
}
int32_t readI32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return static_cast<int32_t>(value);
}

// A received packet as the server writes it.
std::string packet(int32_t type, const std::string& payload, std::string flag = "QZ") {
  // The length is always the payload's real size, so tests that need a lying header build it by
  // hand.
  std::string out = flag;
  putI32(out, type);
  putI32(out, static_cast<int32_t>(payload.size()));
  return out + payload;
}
std::string result(int32_t type, int32_t value) {
  std::string payload;
  putI32(payload, value);
  return packet(type, payload);
}
// The text may have at most 8 characters; with more, the unsigned subtraction would wrap to a huge
// count.
std::string key(const std::string& text) { return text + std::string(8 - text.size(), '\0'); }
std::string quote(const std::string& stock, float now) {
  std::string payload = key(stock);
  // Float i decodes into attrArray[i] because the key takes index 0. Each holds its own index
  // except the third, which carries `now`, so a shifted field shows up as a wrong number.
  for (int i = 1; i <= 31; ++i) putFloat(payload, i == 3 ? now : static_cast<float>(i));
  return packet(10000, payload);
}
// The order of the writes is the wire layout: 8 + 2 + 4 + 4 + 2 = 20 payload bytes.
std::string detail(const std::string& stock, uint16_t minute, float price, int32_t volume, uint16_t flag) {
  std::string payload = key(stock);
  putU16(payload, minute);
  putFloat(payload, price);
  putI32(payload, volume);
  putU16(payload, flag);
  return packet(10001, payload);
}
// Starts like a detail packet but ends in two floats, for 26 payload bytes.
std::string timePoint(const std::string& stock, uint16_t minute, float price, int32_t volume, float average,
                      float lead) {
  std::string payload = key(stock);
  putU16(payload, minute);
  putFloat(payload, price);
  putI32(payload, volume);
  putFloat(payload, average);
  putFloat(payload, lead);
  return packet(10003, payload);
}

// Every notification the handlers post, as "name" and the posted value.
class CodecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink is shared by the whole process and captures this fixture, so it must be taken down
    // again in TearDown.
    pf::setLogSink([this](std::string_view line) { logs.emplace_back(line); });
    pf::NotificationCenter::defaultCenter().addObserver(this, "", nullptr, [this](const pf::Notification& n) {
      posted.push_back(n.name);
      // A notification without the key still adds a null entry, which keeps values[i] paired with
      // posted[i].
      values.push_back(n.userInfo.value("NOTIFICATION_RETURN_DATA", Json()));
    });
  }
  // Must happen before the members go: codec is declared first and so destroyed last, and its
  // destructor logs when the logs vector no longer exists.
  void TearDown() override { pf::setLogSink({}); }
  // Matches a whole line, not a part of one.
  bool logged(const std::string& line) const { return std::find(logs.begin(), logs.end(), line) != logs.end(); }

  IMNetworkDelegate codec;
  std::vector<std::string> logs;
  std::vector<std::string> posted;
  std::vector<Json> values;
};

// Lengths follow from the fields: two keys give 4 + 4 + 2 * 8 = 24 payload bytes and a 34-byte
// packet; the log-in gives 20 + 8 = 28, so 38 bytes.
TEST(IMProtocolPackageTest, ClientPacketsHaveTheirDocumentedSizes) {
  auto subscribe = IMProtocolPackage::initWithType(100, Json::array({"0", "2", Json::array({"SH600000", "SZ000001"})}));
  EXPECT_EQ(subscribe.headFlag, "QZ");
  EXPECT_EQ(subscribe.leng, 24);
  std::string bytes = IMNetworkDelegate::convertPkg2NSData(subscribe);
  ASSERT_EQ(bytes.size(), 34u);
  EXPECT_EQ(bytes.substr(0, 2), "QZ");
  EXPECT_EQ(readI32(bytes, 2), 100);
  EXPECT_EQ(readI32(bytes, 6), 24);
  EXPECT_EQ(readI32(bytes, 10), 0);
  EXPECT_EQ(readI32(bytes, 14), 2);
  // Keys start at 18, after the 10-byte header and the two integers.
  EXPECT_EQ(bytes.substr(18), "SH600000SZ000001");

  auto login = IMProtocolPackage::initWithType(2, Json::array({"ABCDEFGH", "12345678"}));
  EXPECT_EQ(login.leng, 28);
  bytes = IMNetworkDelegate::convertPkg2NSData(login);
  ASSERT_EQ(bytes.size(), 38u);
  EXPECT_EQ(readI32(bytes, 6), 28);
  // The 20-byte field starts right after the header; 8 characters leave 12 zero bytes, and the
  // second text follows at 30.
  EXPECT_EQ(bytes.substr(10, 20), "ABCDEFGH" + std::string(12, '\0'));
  EXPECT_EQ(bytes.substr(30), "12345678");

  // Null attributes become an empty list, and each of these packets is just its header.
  for (int32_t type : {0, 98, 102}) {
    auto empty = IMProtocolPackage::initWithType(type, nullptr);
    EXPECT_EQ(empty.leng, 0);
    EXPECT_EQ(IMNetworkDelegate::convertPkg2NSData(empty), packet(type, ""));
  }
}

// Here the record and the bytes disagree: a count of 3 sets leng to 8 * 3 + 8 = 32, but two keys
// make a payload of 24, and 24 is what must be sent.
TEST(IMProtocolPackageTest, EncodedLengthAlwaysMatchesThePayload) {
  // The count says 3 but two keys follow; long texts are cut to their field.
  auto subscribe = IMProtocolPackage::initWithType(100, Json::array({"0", "3", Json::array({"SH600000", "SZ0"})}));
  std::string bytes = IMNetworkDelegate::convertPkg2NSData(subscribe);
  EXPECT_EQ(readI32(bytes, 6), static_cast<int32_t>(bytes.size() - 10));
  // The second key sits at 18 + 8 = 26 and is padded with five zero bytes.
  EXPECT_EQ(bytes.substr(26), "SZ0" + std::string(5, '\0'));
  auto login = IMProtocolPackage::initWithType(2, Json::array({std::string(30, 'w'), "123456789"}));
  bytes = IMNetworkDelegate::convertPkg2NSData(login);
  EXPECT_EQ(bytes.size(), 38u);
  // The ninth character is cut, since the field holds 8.
  EXPECT_EQ(bytes.substr(30), "12345678");
  // A wild count cannot overflow the record's length.
  EXPECT_EQ(IMProtocolPackage::initWithType(100, Json::array({"0", "2147483647", Json::array()})).leng, INT32_MAX);
  // 8 * -5 + 8 = -32 is raised to 0, while the count above gives 17179869184 and is lowered to the
  // largest int32_t.
  EXPECT_EQ(IMProtocolPackage::initWithType(100, Json::array({"0", "-5", Json::array()})).leng, 0);
}

// Decoded values are texts, with floats at six decimals, so the comparisons are against strings
// such as "10.500000".
TEST_F(CodecTest, DecodesEveryServerPacket) {
  auto info = IMNetworkDelegate::convertNSData2Pkg(quote("SH600000", 10.5f));
  ASSERT_TRUE(info);
  // 10 header bytes, 8 for the key and 31 * 4 for the floats.
  EXPECT_EQ(quote("SH600000", 10.5f).size(), 142u);
  ASSERT_EQ(info->attrArray.size(), 32u);
  EXPECT_EQ(info->attrArray[0], "SH600000");
  EXPECT_EQ(info->attrArray[3], "10.500000");
  EXPECT_EQ(info->attrArray[31], "31.000000");

  auto his = IMNetworkDelegate::convertNSData2Pkg(detail("SZ1", 1035, 8.25f, 1500, 2));
  ASSERT_TRUE(his);
  EXPECT_EQ(his->attrArray, Json::array({"SZ1", "1035", "8.250000", "1500", "2"}));

  auto point = IMNetworkDelegate::convertNSData2Pkg(timePoint("SH600000", 931, 10.5f, 300, 10.25f, 10.75f));
  ASSERT_TRUE(point);
  EXPECT_EQ(point->attrArray, Json::array({"SH600000", "931", "10.500000", "300", "10.250000", "10.750000"}));

  // The result is read as signed, so -7 survives the round trip.
  EXPECT_EQ(IMNetworkDelegate::convertNSData2Pkg(result(3, -7))->attrArray, Json::array({"-7"}));
  EXPECT_EQ(IMNetworkDelegate::convertNSData2Pkg(packet(1, "k3y"))->attrArray, Json::array({"k3y"}));
  // An unknown type is a valid record with an empty list, not a failure.
  EXPECT_EQ(IMNetworkDelegate::convertNSData2Pkg(packet(7, "abc"))->attrArray, Json::array());
  // Received text is always well-formed UTF-8.
  EXPECT_EQ(IMNetworkDelegate::convertNSData2Pkg(packet(99, "a\xff"))->attrArray, Json::array({"a\xEF\xBF\xBD"}));

  // Packets too short for their type are not decoded.
  EXPECT_FALSE(IMNetworkDelegate::convertNSData2Pkg(packet(3, "ab")));
  // One byte short of 142: the header's length no longer equals the bytes that follow it.
  EXPECT_FALSE(IMNetworkDelegate::convertNSData2Pkg(quote("SH600000", 1).substr(0, 141)));
  // Shorter than a header, so it is refused before any field is read.
  EXPECT_FALSE(IMNetworkDelegate::convertNSData2Pkg("QZ"));
}

// The stream holds five packets of 14, 142, 30, 14 and 36 bytes, 236 in all. However it is split,
// the same five notifications must come in the same order.
TEST_F(CodecTest, FramingHoldsWhereverTheStreamIsCut) {
  const std::string stream = result(3, 0) + quote("SH600000", 10.5f) + detail("SH600000", 931, 10.5f, 200, 1) +
                             result(101, 0) + timePoint("SZ000001", 932, 7.5f, 300, 7.4f, 7.6f);
  const std::vector<std::string> expected = {"NOTIFICATION_BS_HQ_LOGIN_RESULT", "NOTIFICATION_BS_HQ_STOCKS_INFO_RESULT",
                                             "NOTIFICATION_BS_HQ_STOCKS_DETAIL_EXCHANGE",
                                             "NOTIFICATION_BS_HQ_SUBSCRIBE_RESULT",
                                             "NOTIFICATION_BS_HQ_STOCKS_TIME_INFO"};
  // Chunk sizes, repeated until the stream ends (0: the rest at once).
  const std::vector<std::vector<size_t>> cuts = {{1}, {4}, {6}, {4, 6, 0}, {0}, {3, 7, 11, 140}};
  // The cuts end chunks inside the flag, inside the type, right after the first header and inside
  // payloads. {4, 6, 0} delivers the first header in two parts and then everything else.
  for (const auto& cut : cuts) {
    SCOPED_TRACE(::testing::PrintToString(cut));
    posted.clear();
    IMNetworkDelegate fresh;
    size_t at = 0;
    for (size_t i = 0; at < stream.size(); ++i) {
      size_t size = cut[i % cut.size()];
      // The last chunk is limited to the bytes left, so `at` ends exactly at the stream's size.
      size = size == 0 ? stream.size() - at : std::min(size, stream.size() - at);
      fresh.handleReturnData(stream.substr(at, size));
      at += size;
    }
    EXPECT_EQ(posted, expected);
    EXPECT_TRUE(fresh.reciveBuffer().empty());
  }
}

// The first 4 bytes end inside the type and the next 6 complete the header. The codec then knows
// that 4 payload bytes are due, and must post nothing until they arrive.
TEST_F(CodecTest, PacketIsDispatchedWhenItsLastByteArrives) {
  const std::string one = result(3, 0);  // 14 bytes
  codec.handleReturnData(one.substr(0, 4));
  codec.handleReturnData(one.substr(4, 6));
  EXPECT_TRUE(posted.empty());
  codec.handleReturnData(one.substr(10));
  EXPECT_EQ(posted, std::vector<std::string>{"NOTIFICATION_BS_HQ_LOGIN_RESULT"});

  // Two whole packets in one chunk: both, in order, inside the call.
  posted.clear();
  codec.handleReturnData(result(101, 0) + result(103, 0));
  EXPECT_EQ(posted, (std::vector<std::string>{"NOTIFICATION_BS_HQ_SUBSCRIBE_RESULT",
                                              "NOTIFICATION_BS_HQ_CANCEL_SUBSCRIBE_RESULT"}));
}

// Each garbage piece stands between two good packets: the first must already be out, and the
// second must still be found, with nothing left in the buffer. For "abcQ" the codec drops 3 bytes
// and keeps the "Q"; the next chunk makes it "QQZ...", where one more byte is dropped and framing
// starts at "QZ".
TEST_F(CodecTest, GarbageIsDroppedAndFramingResynchronises) {
  struct Case {
    const char* name;
    std::string garbage;
  };
  // A complete header with a refused length. No further "QZ" follows it, so all 10 bytes are
  // dropped at once.
  std::string negative = "QZ";
  putI32(negative, 1);
  putI32(negative, -1);
  std::string huge = "QZ";
  putI32(huge, 99);
  // 1 << 30 is far above kMaxPayload, so the codec must not wait for that many bytes.
  putI32(huge, 1 << 30);
  std::string wrongSize = "QZ";
  putI32(wrongSize, 10000);
  // 20 would be a fine length for a detail packet, but type 10000 must carry 132.
  putI32(wrongSize, 20);
  const Case cases[] = {
      {"bad flag", "XY" + std::string(12, '\x01')},
      {"stray bytes ending in Q", "abcQ"},
      {"negative length", negative},
      {"length beyond any packet", huge},
      {"length that does not fit the type", wrongSize},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    posted.clear();
    IMNetworkDelegate fresh;
    fresh.handleReturnData(result(3, 0) + c.garbage);
    fresh.handleReturnData(result(101, 0));
    EXPECT_EQ(posted,
              (std::vector<std::string>{"NOTIFICATION_BS_HQ_LOGIN_RESULT", "NOTIFICATION_BS_HQ_SUBSCRIBE_RESULT"}));
    EXPECT_TRUE(fresh.reciveBuffer().empty());
  }
}

// The unknown packet's length is plausible, so its 8 payload bytes are skipped as a unit and the
// log-in result behind it is read from its proper start.
TEST_F(CodecTest, PacketOfAnUnknownTypeIsDroppedAfterTheLogLine) {
  codec.handleReturnData(packet(7, "whatever") + result(3, 1));
  EXPECT_TRUE(logged("返回包[7]"));
  EXPECT_EQ(posted, std::vector<std::string>{"NOTIFICATION_BS_HQ_LOGIN_RESULT"});
  EXPECT_EQ(values[0], Json::array({"1"}));
}

// The first half goes through the codec from raw bytes to posted values; the second hands records
// straight to disPatchPackage.
TEST_F(CodecTest, HandlersPostBeansAndDropUnreadableLists) {
  codec.handleReturnData(quote("SH600000", 10.5f) + detail("SZ000001", 1035, 8.25f, 1500, 2) +
                         timePoint("SH600000", 931, 10.5f, 300, 10.25f, 10.75f));
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0]["stockCode"], "SH600000");
  EXPECT_FLOAT_EQ(values[0]["now"].get<float>(), 10.5f);
  // theChange is checked against the last of the 31 floats, which quote() sets to 31.
  EXPECT_FLOAT_EQ(values[0]["theChange"].get<float>(), 31.f);
  EXPECT_EQ(values[1]["minute"], 1035);
  EXPECT_FLOAT_EQ(values[1]["theDeal"].get<float>(), 1500.f);
  EXPECT_EQ(values[1]["BSflag"], 2);
  EXPECT_FLOAT_EQ(values[2]["average"].get<float>(), 10.25f);

  // Lists that a handler cannot read: logged where the handler says so,
  // never posted.
  posted.clear();
  // Such short lists have to be built by hand: a detail packet that passes the codec's length
  // check decodes to five attributes.
  IMProtocolPackage shortDetail;
  shortDetail.ptype = 10001;
  shortDetail.attrArray = Json::array({"SZ1", "1035"});
  codec.disPatchPackage(shortDetail);
  EXPECT_TRUE(logged("解析成交明细消息10001出错"));
  IMProtocolPackage shortTime = shortDetail;
  shortTime.ptype = 10003;
  codec.disPatchPackage(shortTime);
  EXPECT_TRUE(logged("解析分时数据消息10003出错"));
  IMProtocolPackage shortQuote = shortDetail;
  shortQuote.ptype = 10000;
  codec.disPatchPackage(shortQuote);
  // attrArray keeps its default, an empty list.
  IMProtocolPackage emptyKey;
  emptyKey.ptype = 1;
  codec.disPatchPackage(emptyKey);
  EXPECT_TRUE(logged("HQFunction1数据为空"));
  EXPECT_TRUE(posted.empty());
}

}  // namespace im_network_delegate_test
