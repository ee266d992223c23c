/*
 * Turns a key into Blowfish subkeys and uses them to encipher and decipher single 64-bit blocks
 * and whole buffers carried as hexadecimal text. The block routines only read P and S, so
 * blowfishSetKey must have succeeded on a context before they give meaningful results. The buffer
 * routines walk the data eight bytes at a time: bytes become two words, the words pass through the
 * cipher as the mode asks, and the result goes back to bytes and, when encoding, on to digits. The
 * running chain value is a local copy, so one context can serve many messages from the same start.
 */
#include "Classes/AppEgine/Core/Other/BlowfishContext.h"

#include <cstring>
#include <utility>

namespace {

#include "Classes/AppEgine/Core/Other/BlowfishTables.inc"

// Each byte of x, highest first, picks an entry from its own S-box, so 0x01020304 uses S[0][1],
// S[1][2], S[2][3] and S[3][4]. The additions must wrap modulo 2^32, which uint32_t guarantees,
// and the order add, xor, add cannot be rearranged.
uint32_t F(const BlowfishContext& ctx, uint32_t x) {
  return ((ctx.S[0][x >> 24] + ctx.S[1][(x >> 16) & 0xFF]) ^ ctx.S[2][(x >> 8) & 0xFF]) + ctx.S[3][x & 0xFF];
}

void storeBlockBigEndian(const uint32_t block[2], uint8_t out[8]) {
  for (int w = 0; w < 2; ++w) {
    out[w * 4 + 0] = static_cast<uint8_t>(block[w] >> 24);
    out[w * 4 + 1] = static_cast<uint8_t>(block[w] >> 16);
    out[w * 4 + 2] = static_cast<uint8_t>(block[w] >> 8);
    out[w * 4 + 3] = static_cast<uint8_t>(block[w]);
  }
}

// The result stays within 0 to 15 whatever the character, so the two halves joined in
// hexStringToBytes cannot overlap.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

}  // namespace

std::array<uint32_t, 2> loadBlockBigEndian(const uint8_t bytes[8]) {
  std::array<uint32_t, 2> block{};
  for (int w = 0; w < 2; ++w) {
    // Each byte is widened to uint32_t first; left alone it would be promoted to signed int, and a
    // byte of 0x80 or more shifted by 24 would reach the sign bit.
    block[w] = (uint32_t{bytes[w * 4]} << 24) | (uint32_t{bytes[w * 4 + 1]} << 16) | (uint32_t{bytes[w * 4 + 2]} << 8) |
               uint32_t{bytes[w * 4 + 3]};
  }
  return block;
}

void blowfishEncryptBlock(const BlowfishContext& ctx, uint32_t block[2]) {
  uint32_t left = block[0];
  uint32_t right = block[1];
  for (int i = 0; i < 16; ++i) {
    left ^= ctx.P[i];
    right ^= F(ctx, left);
    std::swap(left, right);
  }
  // The loop swaps after the last round too. This undoes that swap, so that P[16] and P[17] meet
  // the halves the cipher defines.
  std::swap(left, right);
  right ^= ctx.P[16];
  left ^= ctx.P[17];
  block[0] = left;
  block[1] = right;
}

void blowfishDecryptBlock(const BlowfishContext& ctx, uint32_t block[2]) {
  uint32_t left = block[0];
  uint32_t right = block[1];
  // The same network with the subkeys taken backwards, 17 down to 2 in the rounds, then 1 and 0. F
  // is never inverted, because each xor cancels itself.
  for (int i = 17; i > 1; --i) {
    left ^= ctx.P[i];
    right ^= F(ctx, left);
    std::swap(left, right);
  }
  std::swap(left, right);
  right ^= ctx.P[1];
  left ^= ctx.P[0];
  block[0] = left;
  block[1] = right;
}

int blowfishSetKey(BlowfishContext& ctx, const uint8_t* key, size_t keyLength) {
  // Refusing length 0 also keeps the modulo below from dividing by zero.
  if (key == nullptr || keyLength < 1 || keyLength > 56) return -1;
  // Starting from the tables again lets a context be rekeyed: nothing of an earlier key carries
  // over into P or S.
  std::memcpy(ctx.P, kBlowfishInitP, sizeof ctx.P);
  std::memcpy(ctx.S, kBlowfishInitS, sizeof ctx.S);
  size_t k = 0;
  for (uint32_t& p : ctx.P) {
    uint32_t word = 0;
    for (int b = 0; b < 4; ++b) {
      // The key is read in a circle and k runs on from word to word: a three-byte key ABC gives
      // ABCA, BCAB, CABC and so on. The 18 words take 72 bytes, so even a 56-byte key is used in
      // full.
      word = (word << 8) | key[k];
      k = (k + 1) % keyLength;
    }
    p ^= word;
  }
  // Set to zero once and not again: each encryption takes the previous output as its input and
  // already uses the entries replaced so far. The order, P first and then the boxes, is therefore
  // part of the algorithm; it takes 9 + 512 encryptions.
  uint32_t block[2] = {0, 0};
  for (int i = 0; i < 18; i += 2) {
    blowfishEncryptBlock(ctx, block);
    ctx.P[i] = block[0];
    ctx.P[i + 1] = block[1];
  }
  for (auto& box : ctx.S) {
    for (int i = 0; i < 256; i += 2) {
      blowfishEncryptBlock(ctx, block);
      box[i] = block[0];
      box[i + 1] = block[1];
    }
  }
  return 1;
}

void bytesToHexString(const uint8_t* bytes, size_t count, char* output) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (size_t i = 0; i < count; ++i) {
    output[2 * i] = kDigits[bytes[i] >> 4];
    output[2 * i + 1] = kDigits[bytes[i] & 0x0F];
  }
  output[2 * count] = '\0';
}

void hexStringToBytes(const char* hex, size_t length, uint8_t* output) {
  if (length % 2 != 0) return;
  for (size_t i = 0; i < length / 2; ++i) {
    output[i] = static_cast<uint8_t>(hexDigit(hex[2 * i]) << 4 | hexDigit(hex[2 * i + 1]));
  }
}

int blowfishEncodeToHex(const BlowfishContext& ctx, const uint8_t* input, size_t inputLength, char* output,
                        size_t capacity, int mode) {
  if (inputLength == 0) {
    if (output != nullptr && capacity > 0) output[0] = '\0';
    return -1;
  }
  // Rounds up to whole blocks: 3 bytes give 8, 8 stay 8 and 9 give 16. Nothing records how many
  // blanks were added.
  const size_t padded = (inputLength + 7) / 8 * 8;
  if (output == nullptr || capacity < 2 * padded) return -1;
  // The terminator needs one byte more; a caller that gave exactly twice the
  // padded length gets the digits without it rather than a write past the end.
  const bool roomForTerminator = capacity > 2 * padded;

  uint32_t chain[2] = {ctx.initialValue[0], ctx.initialValue[1]};
  uint8_t blockBytes[8];
  for (size_t off = 0; off < padded; off += 8) {
    for (size_t i = 0; i < 8; ++i) blockBytes[i] = off + i < inputLength ? input[off + i] : ' ';
    auto words = loadBlockBigEndian(blockBytes);
    uint32_t block[2] = {words[0], words[1]};
    if (mode == kBlowfishCBC) {
      block[0] ^= chain[0];
      block[1] ^= chain[1];
      blowfishEncryptBlock(ctx, block);
      chain[0] = block[0];
      chain[1] = block[1];
    } else if (mode == kBlowfishCFB) {
      // CFB enciphers the chain, not the text, and the ciphertext becomes the next chain. This is
      // why decoding in this mode also calls the encrypt routine.
      blowfishEncryptBlock(ctx, chain);
      block[0] ^= chain[0];
      block[1] ^= chain[1];
      chain[0] = block[0];
      chain[1] = block[1];
    } else {
      blowfishEncryptBlock(ctx, block);
    }
    storeBlockBigEndian(block, blockBytes);
    // bytesToHexString ends its 16 digits with a zero. Going through this buffer keeps that zero
    // from landing behind an output of exactly 2 * padded characters.
    char pair[17];
    bytesToHexString(blockBytes, 8, pair);
    std::memcpy(output + 2 * off, pair, 16);
  }
  if (roomForTerminator) output[2 * padded] = '\0';
  return 1;
}

int blowfishDecodeFromHex(const BlowfishContext& ctx, const char* hex, size_t hexLength, uint8_t* output,
                          size_t capacity, int mode) {
  if (hexLength % 2 != 0 || output == nullptr || capacity < hexLength / 2) return -1;
  const size_t count = hexLength / 2;
  if (count == 0 || count % 8 != 0) return -1;

  uint32_t chain[2] = {ctx.initialValue[0], ctx.initialValue[1]};
  uint8_t blockBytes[8];
  for (size_t off = 0; off < count; off += 8) {
    hexStringToBytes(hex + 2 * off, 16, blockBytes);
    auto words = loadBlockBigEndian(blockBytes);
    // A second copy of the ciphertext, because block is overwritten with plain text while the next
    // block must be chained to the ciphertext.
    uint32_t cipher[2] = {words[0], words[1]};
    uint32_t block[2] = {words[0], words[1]};
    if (mode == kBlowfishCBC) {
      blowfishDecryptBlock(ctx, block);
      block[0] ^= chain[0];
      block[1] ^= chain[1];
      chain[0] = cipher[0];
      chain[1] = cipher[1];
    } else if (mode == kBlowfishCFB) {
      blowfishEncryptBlock(ctx, chain);
      block[0] ^= chain[0];
      block[1] ^= chain[1];
      chain[0] = cipher[0];
      chain[1] = cipher[1];
    } else {
      blowfishDecryptBlock(ctx, block);
    }
    storeBlockBigEndian(block, output + off);
  }
  return 1;
}
