#include "Classes/AppEgine/Core/Other/EncryptHelper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"

namespace encrypt_helper_test {

std::string hexOf(std::string_view bytes, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

struct PipeClose {
  void operator()(FILE* f) const { pclose(f); }
};

// Runs the openssl command line over `input` and answers its output bytes;
// fails the test with the command when openssl is missing or refuses.
// (`dgst` takes its input file as the last argument, `enc` after -in.)
std::string opensslCli(const std::string& arguments, std::string_view input) {
  const std::string in = pf::files::join(pf::Folders::tmp(), "cli-in.bin");
  const std::string out = pf::files::join(pf::Folders::tmp(), "cli-out.bin");
  EXPECT_TRUE(pf::files::atomicWrite(in, input));
  pf::files::remove(out);
  const bool digest = arguments.rfind("dgst", 0) == 0;
  const std::string command =
      "openssl " + arguments + " -out '" + out + "' " + (digest ? "'" : "-in '") + in + "' 2>&1";
  std::string messages;
  {
    std::unique_ptr<FILE, PipeClose> pipe(popen(command.c_str(), "r"));
    if (!pipe) {
      ADD_FAILURE() << "cannot run: " << command;
      return "";
    }
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe.get()) != nullptr) messages += buffer;
  }
  auto bytes = pf::files::read(out);
  if (!bytes) {
    ADD_FAILURE() << "openssl failed (is the openssl command line and its \"legacy\" module installed?): " << command
                  << "\n"
                  << messages;
    return "";
  }
  return *bytes;
}

std::string padBlanks(std::string text) {
  while (text.size() % 8 != 0) text.push_back(' ');
  return text;
}

const char* const kTexts[] = {
    "a",
    "abcdefgh",                 // one whole block: no padding
    "abcdefghi",                // nine bytes: two blocks
    "7654321 Now is the time",  // ASCII with blanks
    "张三 login_state=1",       // Chinese, UTF-8 bytes
    "聚悦证券客户端：资金账号与交易密码",
};

// Blowfish-ECB with blank padding, checked against `openssl enc -bf-ecb`.
TEST(EncryptHelper, BlowfishMatchesOpensslCommandLine) {
  const std::string keyHex = hexOf(EncryptHelper::kBlowfishKey, true);
  for (const char* text : kTexts) {
    SCOPED_TRACE(text);
    const std::string expected =
        hexOf(opensslCli("enc -bf-ecb -provider legacy -provider default -nopad -K " + keyHex, padBlanks(text)), true);
    const std::string hex = EncryptHelper::encodeWithBlowFish(text);
    EXPECT_EQ(hex, expected);
    EXPECT_EQ(EncryptHelper::decodeWithBlowFish(hex), padBlanks(text));
  }
}

TEST(EncryptHelper, BlowfishTexts) {
  EXPECT_EQ(EncryptHelper::encodeWithBlowFish("12345678").size(), 16u);
  EXPECT_EQ(EncryptHelper::encodeWithBlowFish("123456789").size(), 32u);
  const std::string hex = EncryptHelper::encodeWithBlowFish("abc");
  EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_EQ(EncryptHelper::decodeWithBlowFish(hex), "abc     ");
  // Empty input both ways; half blocks and odd lengths give the empty text.
  EXPECT_EQ(EncryptHelper::encodeWithBlowFish(""), "");
  EXPECT_EQ(EncryptHelper::decodeWithBlowFish(""), "");
  EXPECT_EQ(EncryptHelper::decodeWithBlowFish(hex.substr(0, 15)), "");
  EXPECT_EQ(EncryptHelper::decodeWithBlowFish(hex.substr(0, 14)), "");
  // A key of its own; a wrong key does not give the text back.
  const std::string own = EncryptHelper::encodeWithBlowFishWithKey("abc", "k");
  EXPECT_NE(own, hex);
  EXPECT_EQ(EncryptHelper::decodeWithBlowFishWithkey(own, "k"), "abc     ");
  EXPECT_NE(EncryptHelper::decodeWithBlowFishWithkey(own, "K"), "abc     ");
  // Keys outside 1 to 56 bytes are refused.
  EXPECT_EQ(EncryptHelper::encodeWithBlowFishWithKey("abc", ""), "");
  EXPECT_EQ(EncryptHelper::encodeWithBlowFishWithKey("abc", std::string(57, 'k')), "");
  EXPECT_EQ(EncryptHelper::decodeWithBlowFishWithkey(own, ""), std::nullopt);
}

TEST(EncryptHelper, BlowfishDecodeOfNonUtf8GivesNothing) {
  // Cipher of a lone UTF-8 lead byte: deciphers to bytes that are no text.
  const std::string cipher = hexOf(
      opensslCli("enc -bf-ecb -provider legacy -provider default -nopad -K " + hexOf(EncryptHelper::kBlowfishKey, true),
                 "\xE5\x20\x20\x20\x20\x20\x20\x20"),
      true);
  EXPECT_EQ(EncryptHelper::decodeWithBlowFish(cipher), std::nullopt);
}

// DES-CBC with PKCS#7 padding and the fixed initial vector, checked against
// `openssl enc -des-cbc`. Single DES lives in OpenSSL's "legacy" provider:
// when that module is missing the helper answers nothing and this fails.
TEST(EncryptHelper, DesMatchesOpensslCommandLine) {
  ASSERT_TRUE(EncryptHelper::encryptUseDES("x").has_value())
      << "DES-CBC unavailable: OpenSSL's \"legacy\" provider (ossl-modules/legacy.so) is not installed";
  const std::string keyHex = hexOf(EncryptHelper::kDESKey, false);
  const std::string iv = hexOf(std::string_view(reinterpret_cast<const char*>(EncryptHelper::kDESInitialVector.data()),
                                                EncryptHelper::kDESInitialVector.size()),
                               false);
  EXPECT_EQ(iv, "0b030e050c010f0a");
  std::vector<std::string> texts(std::begin(kTexts), std::end(kTexts));
  texts.push_back("");  // one block of padding
  for (const auto& text : texts) {
    SCOPED_TRACE(text);
    const std::string expected =
        hexOf(opensslCli("enc -des-cbc -provider legacy -provider default -K " + keyHex + " -iv " + iv, text), false);
    EXPECT_EQ(EncryptHelper::encryptUseDES(text), expected);
  }
  EXPECT_EQ(EncryptHelper::encryptUseDES(""), "fbc48f58e720473b");
}

TEST(EncryptHelper, DesLimits) {
  // The first 8 key bytes count; fewer than 8 is a failure.
  EXPECT_EQ(EncryptHelper::encryptUseDESKey("abc", "B3D71E29tail"), EncryptHelper::encryptUseDES("abc"));
  EXPECT_EQ(EncryptHelper::encryptUseDESKey("abc", "B3D71E2"), std::nullopt);
  // The output area holds 1024 bytes: 1023 input bytes pad to 1024, 1024 to 1032.
  EXPECT_EQ(EncryptHelper::encryptUseDES(std::string(1023, 'a')).value_or("").size(), 2048u);
  EXPECT_EQ(EncryptHelper::encryptUseDES(std::string(1024, 'a')), std::nullopt);
}

// MD5 of text, key and salt, checked against `openssl dgst -md5`. Only a
// text or key wholly in ASCII adds its bytes; one holding any other
// character adds none, as the firm's servers compute it.
TEST(EncryptHelper, SaltedMd5MatchesOpensslCommandLine) {
  EXPECT_EQ(EncryptHelper::kMD5Salt.size(), 62u);
  EXPECT_EQ(EncryptHelper::kMD5Salt.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
            std::string::npos);
  struct Case {
    const char* text;
    const char* key;
    const char* hashed;  // the bytes before the salt
  };
  const Case cases[] = {
      {"", "", ""},          {"rodam", "key", "rodamkey"}, {"123456", "abc", "123456abc"}, {"中文", "key", "key"},
      {"a中", "key", "key"}, {"8231", "密钥", "8231"},     {"张三", "密钥", ""},           {"\xff", "k", "k"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string input = std::string(c.hashed) + std::string(EncryptHelper::kMD5Salt);
    const std::string expected = hexOf(opensslCli("dgst -md5 -binary", input), false);
    const std::string code = EncryptHelper::MD5Encode(c.text, c.key);
    EXPECT_EQ(code, expected);
    EXPECT_EQ(code.size(), 32u);
  }
  EXPECT_EQ(EncryptHelper::MD5Encode("中文", ""), EncryptHelper::MD5Encode("", ""));
}

TEST(EncryptHelper, ByteStringsAsLowerCaseHex) {
  EXPECT_EQ(EncryptHelper::parseByte2HexString(nullptr), "");
  EXPECT_EQ(EncryptHelper::parseByte2HexString(""), "");
  EXPECT_EQ(EncryptHelper::parseByte2HexString("\x01\xAB\xff"), "01abff");
  EXPECT_EQ(EncryptHelper::parseByteArray2HexString("AZ\0BC"), "415a");  // up to the zero byte
}

}  // namespace encrypt_helper_test
