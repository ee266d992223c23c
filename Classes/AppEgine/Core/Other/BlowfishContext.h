#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Blowfish as published (64-bit blocks, 16 rounds), with the three modes the
// framework and the certificate component use. The routines work on a
// caller-owned context and caller-owned buffers and keep no state between
// calls, so any thread may use its own context.
//
// Blocks are read as two big-endian 32-bit words, the first four bytes being
// the left word.
struct BlowfishContext {
  // Chaining start of CBC and CFB; the key schedule leaves it alone and the
  // modes never change it.
  uint32_t initialValue[2] = {0, 0};
  uint32_t P[18] = {};
  uint32_t S[4][256] = {};
};

// Modes of blowfishEncodeToHex / blowfishDecodeFromHex; any other value is ECB.
enum BlowfishMode : int { kBlowfishECB = 0, kBlowfishCBC = 1, kBlowfishCFB = 2 };

// Loads the published tables and runs the key schedule: 1 on success, -1
// (context untouched) when the key is not 1 to 56 bytes.
int blowfishSetKey(BlowfishContext& ctx, const uint8_t* key, size_t keyLength);

void blowfishEncryptBlock(const BlowfishContext& ctx, uint32_t block[2]);
void blowfishDecryptBlock(const BlowfishContext& ctx, uint32_t block[2]);

// Pads the input with blanks to a multiple of 8 bytes, enciphers it and
// writes upper-case hexadecimal plus a terminating zero. 1 on success; -1
// with the output untouched when `capacity` is below twice the padded length;
// -1 with the output made the empty text when the input is empty.
// (Give 2 x padded + 1 bytes of room for the terminator.)
int blowfishEncodeToHex(const BlowfishContext& ctx, const uint8_t* input, size_t inputLength, char* output,
                        size_t capacity, int mode);

// Deciphers upper-case hexadecimal into `output` (no terminator added).
// -1 when the length is odd or `capacity` is below half of it; -1 with the
// output untouched when the byte count is 0 or not a multiple of 8; else 1.
int blowfishDecodeFromHex(const BlowfishContext& ctx, const char* hex, size_t hexLength, uint8_t* output,
                          size_t capacity, int mode);

// Two upper-case digits per byte and a terminating zero (2 x count + 1 bytes).
void bytesToHexString(const uint8_t* bytes, size_t count, char* output);
// length / 2 bytes from pairs of 0-9 / A-F; an odd length writes nothing.
// Any other character counts as the digit 0, so foreign input never reads
// outside the pair.
void hexStringToBytes(const char* hex, size_t length, uint8_t* output);

std::array<uint32_t, 2> loadBlockBigEndian(const uint8_t bytes[8]);
