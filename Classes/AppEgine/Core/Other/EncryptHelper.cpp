/*
 * Wraps the Blowfish routines and OpenSSL's DES and MD5 in functions that take and return strings.
 * Each Blowfish call keys a context of its own, while DES and MD5 take their algorithms from one
 * shared CryptoContext, set up at first use. The functions without a key parameter for Blowfish
 * and DES pass the default key to their keyed counterparts. Failures come back as an empty text or
 * as nullopt, depending on the function.
 */
#include "Classes/AppEgine/Core/Other/EncryptHelper.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "Classes/AppEgine/Core/Other/BlowfishContext.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"

namespace {

// These deleters let unique_ptr release each OpenSSL object with its matching function. unique_ptr
// calls them only for non-null pointers, so members that were never filled need no check.
struct LibCtxFree {
  void operator()(OSSL_LIB_CTX* p) const { OSSL_LIB_CTX_free(p); }
};
struct ProviderUnload {
  void operator()(OSSL_PROVIDER* p) const { OSSL_PROVIDER_unload(p); }
};
struct CipherFree {
  void operator()(EVP_CIPHER* p) const { EVP_CIPHER_free(p); }
};
struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* p) const { EVP_CIPHER_CTX_free(p); }
};

struct DigestFree {
  void operator()(EVP_MD* p) const { EVP_MD_free(p); }
};

// OpenSSL 3 keeps single DES in its "legacy" provider, which is not loaded by
// default. It is loaded here into a library context of our own, with the
// default provider beside it for MD5, so the rest of the process keeps
// OpenSSL's usual set of algorithms whatever it loads itself.
class CryptoContext {
 public:
  // A local static is initialised once even if several threads arrive together; afterwards the
  // algorithms are only read.
  static const CryptoContext& shared() {
    static const CryptoContext instance;
    return instance;
  }
  const EVP_CIPHER* desCbc() const { return des_.get(); }
  const EVP_MD* md5() const { return md5_.get(); }

 private:
  CryptoContext() {
    context_.reset(OSSL_LIB_CTX_new());
    // Without a library context every pointer stays null, so callers must test what desCbc and md5
    // return.
    if (!context_) return;
    // Loading a provider by name turns off OpenSSL's automatic fallback to the default one.
    // Without this line, loading "legacy" would leave the context with no provider for MD5.
    default_.reset(OSSL_PROVIDER_load(context_.get(), "default"));
    legacy_.reset(OSSL_PROVIDER_load(context_.get(), "legacy"));
    // Fetched before the check of the legacy provider, so that digests still work where DES is
    // unavailable and the constructor returns early.
    md5_.reset(EVP_MD_fetch(context_.get(), "MD5", nullptr));
    if (!md5_) pf::log("EncryptHelper: OpenSSL offers no MD5");
    if (!legacy_) {
      pf::log("EncryptHelper: the OpenSSL \"legacy\" provider cannot be loaded; DES is unavailable");
      return;
    }
    des_.reset(EVP_CIPHER_fetch(context_.get(), "DES-CBC", nullptr));
    if (!des_) pf::log("EncryptHelper: DES-CBC is missing from the OpenSSL \"legacy\" provider");
  }
  // Members are destroyed in reverse order: algorithms, providers, context.
  std::unique_ptr<OSSL_LIB_CTX, LibCtxFree> context_;
  std::unique_ptr<OSSL_PROVIDER, ProviderUnload> default_;
  std::unique_ptr<OSSL_PROVIDER, ProviderUnload> legacy_;
  std::unique_ptr<EVP_CIPHER, CipherFree> des_;
  std::unique_ptr<EVP_MD, DigestFree> md5_;
};

// Upper limit in bytes of the padded DES output. The longest text is 1023 bytes, which pads to
// 1024; a text of 1024 bytes would pad to 1032 and is refused.
constexpr size_t kDesOutputArea = 1024;

std::string lowerHex(const unsigned char* bytes, size_t count) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) {
    out.push_back(kDigits[bytes[i] >> 4]);
    out.push_back(kDigits[bytes[i] & 0x0F]);
  }
  return out;
}

bool keyBlowfish(BlowfishContext& ctx, std::string_view key) {
  if (blowfishSetKey(ctx, reinterpret_cast<const uint8_t*>(key.data()), key.size()) == 1) return true;
  pf::log(pf::format("EncryptHelper: a Blowfish key must have 1 to 56 bytes, not %zu", key.size()));
  return false;
}

}  // namespace

std::string EncryptHelper::encodeWithBlowFish(std::string_view text) {
  return encodeWithBlowFishWithKey(text, kBlowfishKey);
}

std::optional<std::string> EncryptHelper::decodeWithBlowFish(std::string_view hex) {
  return decodeWithBlowFishWithkey(hex, kBlowfishKey);
}

std::string EncryptHelper::encodeWithBlowFishWithKey(std::string_view text, std::string_view key) {
  BlowfishContext ctx;
  // The key is tried first, so an unusable key is logged even when the text is empty.
  if (!keyBlowfish(ctx, key) || text.empty()) return "";
  const size_t padded = (text.size() + 7) / 8 * 8;
  std::vector<char> out(2 * padded + 1, '\0');
  // The result needs no check: the text is not empty and the buffer has room for digits and
  // terminator, so neither refusal can occur. Five characters pad to 8 and get 17 bytes.
  blowfishEncodeToHex(ctx, reinterpret_cast<const uint8_t*>(text.data()), text.size(), out.data(), out.size(),
                      kBlowfishECB);
  return std::string(out.data());
}

std::optional<std::string> EncryptHelper::decodeWithBlowFishWithkey(std::string_view hex, std::string_view key) {
  BlowfishContext ctx;
  if (!keyBlowfish(ctx, key)) return std::nullopt;
  // The extra byte stays zero and ends the text when the plain text holds no zero itself: 16
  // digits give 9 bytes, of which the decoder fills 8.
  std::vector<uint8_t> out(hex.size() / 2 + 1, 0);
  if (blowfishDecodeFromHex(ctx, hex.data(), hex.size(), out.data(), out.size(), kBlowfishECB) != 1) return "";
  std::string text(reinterpret_cast<const char*>(out.data()));  // up to the first zero byte
  // Deciphering with a different key often ends here, but this is no test of the key: bytes that
  // happen to form UTF-8 are returned.
  if (!pf::text::isValidUtf8(text)) return std::nullopt;
  return text;
}

std::optional<std::string> EncryptHelper::encryptUseDES(std::string_view text) {
  return encryptUseDESKey(text, kDESKey);
}

std::optional<std::string> EncryptHelper::encryptUseDESKey(std::string_view text, std::string_view key) {
  // DES-CBC reads exactly 8 key bytes, so a shorter key would be read past its end, and bytes
  // after the eighth have no effect.
  if (key.size() < 8) {
    pf::log("EncryptHelper: a DES key needs at least 8 bytes");
    return std::nullopt;
  }
  const EVP_CIPHER* cipher = CryptoContext::shared().desCbc();
  if (cipher == nullptr) return std::nullopt;
  // PKCS#7 always adds 1 to 8 bytes, a whole block when the length is already a multiple of 8: 7
  // bytes become 8, but 8 become 16. The limit checked next also keeps the later cast of the size
  // to int in range.
  const size_t padded = text.size() / 8 * 8 + 8;
  if (padded > kDesOutputArea) return std::nullopt;

  std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return std::nullopt;
  const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
  if (EVP_EncryptInit_ex2(ctx.get(), cipher, keyBytes, kDESInitialVector.data(), nullptr) != 1) return std::nullopt;
  std::vector<unsigned char> out(kDesOutputArea);
  int written = 0;
  int last = 0;
  if (EVP_EncryptUpdate(ctx.get(), out.data(), &written, reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<int>(text.size())) != 1)
    return std::nullopt;
  // The update step writes complete blocks and this one the padded rest behind them. For 10 bytes
  // each writes 8, giving 32 digits.
  if (EVP_EncryptFinal_ex(ctx.get(), out.data() + written, &last) != 1) return std::nullopt;
  return lowerHex(out.data(), static_cast<size_t>(written + last));
}

std::string EncryptHelper::parseByte2HexString(const char* bytes) {
  if (bytes == nullptr) return "";
  // The cast matters to lowerHex: a negative char shifted right would index in front of its digit
  // table.
  return lowerHex(reinterpret_cast<const unsigned char*>(bytes), std::char_traits<char>::length(bytes));
}

std::string EncryptHelper::parseByteArray2HexString(const char* bytes) { return parseByte2HexString(bytes); }

std::string EncryptHelper::MD5Encode(std::string_view text, std::string_view key) {
  // The firm's servers compute the same code from the texts' ASCII forms:
  // a text with any other character has none and adds no bytes, so "中文"
  // digests as "" does. Hashing its UTF-8 bytes instead would give codes
  // the servers reject.
  auto asciiForm = [](std::string_view t) {
    // Where char is signed, a byte of a non-ASCII character is negative and would pass the
    // comparison without the cast.
    const bool ascii = std::all_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii ? t : std::string_view();
  };
  const std::string_view textBytes = asciiForm(text);
  const std::string_view keyBytes = asciiForm(key);
  std::string input;
  input.reserve(textBytes.size() + keyBytes.size() + kMD5Salt.size());
  // The three parts follow one another with nothing between them; a separator or another order
  // would change the codes.
  input.append(textBytes).append(keyBytes).append(kMD5Salt);
  return md5Hex(input, false);
}

std::string EncryptHelper::md5Hex(std::string_view bytes, bool upperCase) {
  // Room for the largest digest OpenSSL produces; length then receives the 16 bytes of MD5, which
  // become 32 digits.
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  const EVP_MD* md5 = CryptoContext::shared().md5();
  if (md5 == nullptr || EVP_Digest(bytes.data(), bytes.size(), digest, &length, md5, nullptr) != 1) {
    pf::log("EncryptHelper: MD5 is unavailable");
    return "";
  }
  std::string hex = lowerHex(digest, length);
  if (upperCase) {
    for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return hex;
}
