/*
 * Checks the cipher against fixed vectors, then the refusals, the padding and the buffer limits of
 * the hexadecimal routines. The helpers turn hexadecimal literals into bytes, build a keyed
 * context and encode a string, so the tests can state keys and results as text. Where no fixed
 * result is given, a test compares two encodings with each other or deciphers what it has just
 * enciphered.
 */
#include "Classes/AppEgine/Core/Other/BlowfishContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace blowfish_context_test {

// The vector starts out zeroed, and hexStringToBytes writes nothing for an odd length, so a
// literal with a digit missing would come back as zeros rather than fail.
std::vector<uint8_t> bytesOfHex(const std::string& hex) {
  std::vector<uint8_t> out(hex.size() / 2);
  hexStringToBytes(hex.data(), hex.size(), out.data());
  return out;
}

// EXPECT is used since the ASSERT macros need a function returning void. A refused key is
// therefore recorded as a failure, and the test goes on with the unkeyed context.
BlowfishContext keyed(const std::string& keyHex) {
  BlowfishContext ctx;
  auto key = bytesOfHex(keyHex);
  EXPECT_EQ(blowfishSetKey(ctx, key.data(), key.size()), 1);
  return ctx;
}

std::string encodeHex(const BlowfishContext& ctx, const std::string& plain, int mode) {
  // Sixteen digits for each block of eight plus the terminator: 3 characters need 17, 24 need 49.
  // The returned string is read up to that terminator, so the extra byte must be there. An empty
  // text would fail the expectation below, as the encoder answers -1 to it.
  std::vector<char> out((plain.size() + 7) / 8 * 16 + 1, 'x');
  EXPECT_EQ(blowfishEncodeToHex(ctx, reinterpret_cast<const uint8_t*>(plain.data()), plain.size(), out.data(),
                                out.size(), mode),
            1);
  return out.data();
}

// Published Blowfish test vectors (the ones every implementation ships).
TEST(BlowfishContext, PublishedBlockVectors) {
  struct Case {
    const char* key;
    const char* plain;
    const char* cipher;
  };
  const Case cases[] = {
      {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
      {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
      {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
      {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
      {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    BlowfishContext ctx = keyed(c.key);
    auto plain = bytesOfHex(c.plain);
    auto words = loadBlockBigEndian(plain.data());
    uint32_t block[2] = {words[0], words[1]};
    blowfishEncryptBlock(ctx, block);
    char hex[17];
    uint8_t out[8];
    // The routine that splits words into bytes is local to the implementation, so the test does it
    // itself, highest byte first: b = 0 shifts by 24, b = 3 by 0.
    for (int w = 0; w < 2; ++w)
      for (int b = 0; b < 4; ++b) out[w * 4 + b] = static_cast<uint8_t>(block[w] >> (24 - 8 * b));
    bytesToHexString(out, 8, hex);
    EXPECT_STREQ(hex, c.cipher);
    // The block still holds the ciphertext, so deciphering in place must bring back the two words
    // loaded from the plain text.
    blowfishDecryptBlock(ctx, block);
    EXPECT_EQ(block[0], words[0]);
    EXPECT_EQ(block[1], words[1]);
  }
}

// The chaining modes against the published CBC and 64-bit CFB vectors (the
// first three blocks of "7654321 Now is the time for ", which need no padding).
TEST(BlowfishContext, ModesMatchPublishedVectorsAndRoundTrip) {
  BlowfishContext ctx = keyed("0123456789ABCDEFF0E1D2C3B4A59687");
  // Together the two words stand for the bytes FE DC BA 98 76 54 32 10, in the same big-endian
  // order in which blocks are loaded.
  ctx.initialValue[0] = 0xFEDCBA98;
  ctx.initialValue[1] = 0x76543210;
  // These 24 characters make exactly three blocks. With no blanks added, the deciphered text can
  // be compared directly with this one, and 48 digits fit the 24 bytes of the buffer below.
  const std::string plain = "7654321 Now is the time ";
  struct Case {
    int mode;
    const char* cipher;
  };
  const Case cases[] = {
      {kBlowfishCBC, "6B77B4D63006DEE605B156E27403979358DEB9E7154616D9"},
      {kBlowfishCFB, "E73214A2822139CAF26ECF6D2EB9E76E3DA3DE04D1517200"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const std::string hex = encodeHex(ctx, plain, c.mode);
    EXPECT_EQ(hex, c.cipher);
    std::vector<uint8_t> back(plain.size(), 0);
    ASSERT_EQ(blowfishDecodeFromHex(ctx, hex.data(), hex.size(), back.data(), back.size(), c.mode), 1);
    EXPECT_EQ(std::string(back.begin(), back.end()), plain);
  }
  // The modes leave the context's chaining start alone.
  EXPECT_EQ(ctx.initialValue[0], 0xFEDCBA98u);
  // Every mode other than 1 and 2 is ECB.
  EXPECT_EQ(encodeHex(ctx, plain, 7), encodeHex(ctx, plain, kBlowfishECB));
}

TEST(BlowfishContext, KeyLengthsOutsideOneTo56AreRefused) {
  BlowfishContext ctx;
  // A marker that loading the tables would overwrite. Finding it again after both refusals shows
  // that they return before the first write.
  ctx.P[0] = 42;
  // One byte longer than the longest key, so the same vector serves the lengths just outside and
  // just inside the limits.
  std::vector<uint8_t> key(57, 1);
  EXPECT_EQ(blowfishSetKey(ctx, key.data(), 0), -1);
  EXPECT_EQ(blowfishSetKey(ctx, key.data(), 57), -1);
  EXPECT_EQ(ctx.P[0], 42u);  // untouched
  EXPECT_EQ(blowfishSetKey(ctx, key.data(), 56), 1);
  EXPECT_EQ(blowfishSetKey(ctx, key.data(), 1), 1);
}

TEST(BlowfishContext, EncodeBoundsAndPadding) {
  BlowfishContext ctx = keyed("0123456789ABCDEF");
  const uint8_t abc[] = {'a', 'b', 'c'};
  // Too small: -1 and nothing written.
  char small[16];
  std::fill(std::begin(small), std::end(small), 'x');
  EXPECT_EQ(blowfishEncodeToHex(ctx, abc, 3, small, 15, kBlowfishECB), -1);
  EXPECT_EQ(small[0], 'x');
  // Exactly twice the padded length: the digits, and no byte written past it.
  EXPECT_EQ(blowfishEncodeToHex(ctx, abc, 3, small, 16, kBlowfishECB), 1);
  // The length is given because no terminator was written into the 16 characters. Comparing with a
  // text that spells out its five blanks shows that the padding is blanks and not zeros.
  EXPECT_EQ(std::string(small, 16), encodeHex(ctx, "abc     ", kBlowfishECB));
  // Empty input: -1 and the empty text.
  char out[17] = "yyyy";
  EXPECT_EQ(blowfishEncodeToHex(ctx, abc, 0, out, sizeof out, kBlowfishECB), -1);
  EXPECT_STREQ(out, "");
}

TEST(BlowfishContext, DecodeRefusals) {
  BlowfishContext ctx = keyed("0123456789ABCDEF");
  uint8_t out[16];
  // A filling that the check after the four refusals looks for; only then does a valid call
  // overwrite it.
  std::fill(std::begin(out), std::end(out), 0xAA);
  const std::string hex16 = encodeHex(ctx, "abcdefgh", kBlowfishECB);
  EXPECT_EQ(blowfishDecodeFromHex(ctx, hex16.data(), 15, out, sizeof out, kBlowfishECB), -1);  // odd
  EXPECT_EQ(blowfishDecodeFromHex(ctx, hex16.data(), 14, out, sizeof out, kBlowfishECB), -1);  // 7 bytes
  EXPECT_EQ(blowfishDecodeFromHex(ctx, hex16.data(), 0, out, sizeof out, kBlowfishECB), -1);   // none
  EXPECT_EQ(blowfishDecodeFromHex(ctx, hex16.data(), 16, out, 7, kBlowfishECB), -1);           // no room
  EXPECT_EQ(out[0], 0xAA);
  // Eight bytes are exactly half of the 16 digits. The decoder adds no terminator, so this is
  // enough, and the next line has to give the length itself.
  EXPECT_EQ(blowfishDecodeFromHex(ctx, hex16.data(), 16, out, 8, kBlowfishECB), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 8), "abcdefgh");
}

TEST(BlowfishContext, HexConversions) {
  const uint8_t bytes[] = {0x00, 0x0F, 0xA5, 0xFF};
  char hex[9];
  bytesToHexString(bytes, 4, hex);
  EXPECT_STREQ(hex, "000FA5FF");
  uint8_t back[4] = {1, 1, 1, 1};
  hexStringToBytes("000FA5F", 7, back);  // odd: nothing written
  EXPECT_EQ(back[0], 1);
  hexStringToBytes(hex, 8, back);
  EXPECT_EQ(std::vector<uint8_t>(back, back + 4), std::vector<uint8_t>(bytes, bytes + 4));
  // Lower-case and foreign digits are not hexadecimal here: they read as 0.
  hexStringToBytes("a5G1", 4, back);
  // The pairs are "a5" and "G1". The first character of each counts as 0, which leaves 0x05 and
  // 0x01.
  EXPECT_EQ(back[0], 0x05);
  EXPECT_EQ(back[1], 0x01);
}

}  // namespace blowfish_context_test
