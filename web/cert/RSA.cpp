/*
 * Generates an RSA pair, keeps it in the keychain and encrypts or decrypts data of any length
 * block by block. Generation deletes the old pair, has the keychain make a new one, parses its
 * bytes into OpenSSL keys and publishes these in two members under mutex_. The asynchronous
 * variant does this on the instance's queue and then posts the completion to the main run loop.
 * The key getters fall back to the keychain when the members are empty, but encryption and
 * decryption use the members only, so they need a successful generation in the same run.
 */
#include "web/cert/RSA.h"

#include <openssl/err.h>
#include <openssl/rsa.h>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/keychain/Keychain.h"

namespace juyue {
namespace {

// 2024 bits make blocks of 253 bytes, which leaves 253 - 11 = 242 bytes of data in each.
constexpr int kKeyBits = 2024;  // sic: not 2048
// The least that PKCS#1 v1.5 padding takes from a block: three fixed bytes and at least eight of
// filler.
constexpr size_t kPaddingRoom = 11;

// Takes over the caller's reference, which is freed with the last SecKeyRef; null stays null.
SecKeyRef adopt(EVP_PKEY* key) { return key ? SecKeyRef(key, EVP_PKEY_free) : nullptr; }

// PKCS#1 DER bytes of either kind of key.
SecKeyRef keyFromBits(const std::string& bits) {
  const auto* begin = reinterpret_cast<const unsigned char*>(bits.data());
  const auto length = static_cast<long>(bits.size());
  const unsigned char* p = begin;
  SecKeyRef key = adopt(d2i_PrivateKey(EVP_PKEY_RSA, nullptr, &p, length));
  if (!key) {
    // A d2i_ call may move the pointer it is given, so the second attempt starts from the
    // beginning again.
    p = begin;
    key = adopt(d2i_PublicKey(EVP_PKEY_RSA, nullptr, &p, length));
  }
  // Public key bytes always fail the first attempt, and its errors would otherwise stay in the
  // thread's queue and be taken for those of a later OpenSSL call.
  ERR_clear_error();
  return key;
}

using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)>;

// One PKCS#1 v1.5 block operation: the public key encrypts and recovers, the
// private key signs raw (encrypts) and decrypts.
enum class Operation { publicEncrypt, privateEncrypt, publicDecrypt, privateDecrypt };

// Handles one block of at most the key's size. A null result means that some step failed;
// OpenSSL's errors are then still queued, and the callers clear them.
std::optional<std::string> transformBlock(EVP_PKEY* key, Operation op, const std::string_view input) {
  PkeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr), EVP_PKEY_CTX_free);
  if (!ctx) return std::nullopt;
  int ready = 0;
  switch (op) {
    case Operation::publicEncrypt:
      ready = EVP_PKEY_encrypt_init(ctx.get());
      break;
    case Operation::privateEncrypt:
      ready = EVP_PKEY_sign_init(ctx.get());
      break;
    case Operation::publicDecrypt:
      ready = EVP_PKEY_verify_recover_init(ctx.get());
      break;
    case Operation::privateDecrypt:
      ready = EVP_PKEY_decrypt_init(ctx.get());
      break;
  }
  // The padding can only be set once an init call has fixed the operation.
  if (ready <= 0 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0) return std::nullopt;
  if (op == Operation::privateDecrypt) {
    // From OpenSSL 3.2 on a block with bad padding decrypts to made-up bytes
    // ("implicit rejection") instead of failing; a damaged block must fail.
    // OpenSSL 3.0 has no such option and always fails: its refusal is ignored.
    ERR_set_mark();
    // The mark set before this call lets the next line drop just the error of an unknown option
    // and keep older ones.
    EVP_PKEY_CTX_ctrl_str(ctx.get(), "rsa_pkcs1_implicit_rejection", "0");
    ERR_pop_to_mark();
  }
  const auto* in = reinterpret_cast<const unsigned char*>(input.data());
  auto run = [&](unsigned char* out, size_t* outLength) {
    switch (op) {
      case Operation::publicEncrypt:
        return EVP_PKEY_encrypt(ctx.get(), out, outLength, in, input.size());
      case Operation::privateEncrypt:
        return EVP_PKEY_sign(ctx.get(), out, outLength, in, input.size());
      case Operation::publicDecrypt:
        return EVP_PKEY_verify_recover(ctx.get(), out, outLength, in, input.size());
      case Operation::privateDecrypt:
        return EVP_PKEY_decrypt(ctx.get(), out, outLength, in, input.size());
    }
    return 0;
  };
  // Each operation runs twice: with a null output it only reports how much room is needed, then it
  // writes and sets the true length. Decrypted data is shorter than its block, hence the final
  // resize.
  size_t length = 0;
  if (run(nullptr, &length) <= 0) return std::nullopt;
  std::string out(length, '\0');
  if (run(reinterpret_cast<unsigned char*>(out.data()), &length) <= 0) return std::nullopt;
  out.resize(length);
  return out;
}

void logStatus(const char* format, pf::KeychainStatus status) {
  pf::log(pf::format(format, static_cast<long>(status)));
}

}  // namespace

RSA::RSA() : privateTag_("com.juyue.keychain.rsa.privatekey"), publicTag_("com.juyue.keychain.rsa.publickey") {}

// The instance has to be owned by a shared_ptr, since the asynchronous generation calls
// shared_from_this().
std::shared_ptr<RSA> RSA::shareInstance() {
  static const std::shared_ptr<RSA> instance = std::make_shared<RSA>();
  return instance;
}

void RSA::generateKeyPairRSACompleteBlock(std::function<void()> completion) {
  {
    std::lock_guard lock(mutex_);
    // There is one slot for the completion, so a later call replaces the one stored here.
    success_ = std::move(completion);
  }
  auto self = shared_from_this();
  // The captured `self` keeps the object alive through the queue and the main run loop. The
  // completion also runs when generation failed and is told nothing of it; a caller finds out by
  // asking for the keys.
  cryptoQueue_.addOperation([self](const pf::Operation&) {
    self->generateKeyPairRSA();
    pf::RunLoop::main().post([self] { self->generateKeyPairCompleted(); });
  });
}

void RSA::generateKeyPairCompleted() {
  std::function<void()> completion;
  {
    std::lock_guard lock(mutex_);
    // The completion is copied under the lock but called outside it, because it may call back into
    // methods that take the same non-recursive mutex.
    completion = success_;
  }
  if (completion) completion();
}

void RSA::generateKeyPairRSA() {
  {
    std::lock_guard lock(mutex_);
    // The old keys are dropped first, so after a failed generation no operation goes on with a
    // pair whose stored copy is being deleted.
    publicKeyRef_.reset();
    privateKeyRef_.reset();
  }
  deleteAsymmetricKeys();
  pf::Keychain::KeyPair pair;
  // The slow generation runs without the lock, so other threads can still ask for keys and simply
  // find none yet.
  auto status = pf::Keychain::defaultKeychain().generateRSAKeyPair(kKeyBits, privateTag_, publicTag_, &pair);
  SecKeyRef publicKey = status == pf::KeychainStatus::success ? keyFromBits(pair.publicKey.data) : nullptr;
  SecKeyRef privateKey = status == pf::KeychainStatus::success ? keyFromBits(pair.privateKey.data) : nullptr;
  if (!publicKey || !privateKey) {
    pf::log("Something really bad went wrong with generating the key pair.");
    return;
  }
  // Both keys are published under one lock and only after both were parsed, so a half-finished
  // pair never reaches the members.
  std::lock_guard lock(mutex_);
  publicKeyRef_ = std::move(publicKey);
  privateKeyRef_ = std::move(privateKey);
}

void RSA::deleteAsymmetricKeys() {
  auto keychain = pf::Keychain::defaultKeychain();
  auto status = keychain.remove(privateTag_);
  // A missing item counts as deleted. Any other failure is only logged, and the public key is
  // still tried.
  if (status != pf::KeychainStatus::success && status != pf::KeychainStatus::itemNotFound) {
    logStatus("Error removing private key, OSStatus == %ld.", status);
  }
  status = keychain.remove(publicTag_);
  if (status != pf::KeychainStatus::success && status != pf::KeychainStatus::itemNotFound) {
    logStatus("Error removing public key, OSStatus == %ld.", status);
  }
}

// Returns a shared reference, so a key in use outlives a generation that replaces it.
SecKeyRef RSA::lastKey(bool publicKey) const {
  std::lock_guard lock(mutex_);
  return publicKey ? publicKeyRef_ : privateKeyRef_;
}

SecKeyRef RSA::lookUpKey(const std::string& tag) const {
  auto bits = lookUpBits(tag);
  return bits ? keyFromBits(*bits) : nullptr;
}

std::optional<std::string> RSA::lookUpBits(const std::string& tag) const {
  pf::KeychainItem item;
  if (pf::Keychain::defaultKeychain().find(tag, &item) != pf::KeychainStatus::success) return std::nullopt;
  return item.data;
}

SecKeyRef RSA::getPublicKeyRef() const {
  // The key in memory wins; the keychain is read, and its bytes are parsed anew, only when there
  // is none.
  if (auto key = lastKey(true)) return key;
  return lookUpKey(publicTag_);
}

SecKeyRef RSA::getPrivateKeyRef() const {
  if (auto key = lastKey(false)) return key;
  return lookUpKey(privateTag_);
}

std::optional<std::string> RSA::publicKeyBits() const { return lookUpBits(publicTag_); }
std::optional<std::string> RSA::privateKeyBits() const { return lookUpBits(privateTag_); }

SecKeyRef RSA::putKey(const std::string& keyBits, const std::string& identifier) {
  std::string persistentRef;
  auto status = pf::Keychain::defaultKeychain().add(identifier, keyBits, &persistentRef);
  if (status == pf::KeychainStatus::duplicateItem) {
    pf::log(pf::format("Key %s already exists in the KeyStore, OSStatus = %ld.", identifier.c_str(),
                       static_cast<long>(status)));
  } else if (status != pf::KeychainStatus::success) {
    pf::log(
        pf::format("Error putting key %s in KeyStore, OSStatus = %ld.", identifier.c_str(), static_cast<long>(status)));
  }
  // After a duplicate the reference is still empty, so this call logs a second line and returns
  // null; the item already stored is not returned.
  return getKeyRefWithPersistentKeyRef(persistentRef);
}

SecKeyRef RSA::getKeyRefWithPersistentKeyRef(const std::string& persistentRef) const {
  if (persistentRef.empty()) {
    pf::log("persistentRef object cannot be NULL.");
    return nullptr;
  }
  pf::KeychainItem item;
  if (pf::Keychain::defaultKeychain().findByPersistentRef(persistentRef, &item) != pf::KeychainStatus::success) {
    return nullptr;
  }
  return keyFromBits(item.data);
}

std::optional<std::string> RSA::rsaEncryptWithData(const std::string& data, bool usingPublicKey) const {
  SecKeyRef key = lastKey(usingPublicKey);
  if (!key) return std::nullopt;
  const size_t block = static_cast<size_t>(EVP_PKEY_get_size(key.get()));
  // Without this check the unsigned subtraction below could wrap around or give a chunk of 0, with
  // which the loop would never advance.
  if (block <= kPaddingRoom) return std::nullopt;
  const size_t chunk = block - kPaddingRoom;
  std::string out;
  // Rounds up to whole chunks: for 300 bytes, (300 + 241) / 242 = 2 blocks, so 506 bytes are
  // reserved.
  out.reserve((data.size() + chunk - 1) / chunk * block);
  // Empty data never enters the loop and gives an empty string, not a null result. The last chunk
  // may be shorter, yet its cipher still fills a whole block.
  for (size_t offset = 0; offset < data.size(); offset += chunk) {
    auto cipher = transformBlock(key.get(), usingPublicKey ? Operation::publicEncrypt : Operation::privateEncrypt,
                                 std::string_view(data).substr(offset, chunk));
    if (!cipher) {
      ERR_clear_error();
      return std::nullopt;
    }
    out += *cipher;
  }
  return out;
}

std::optional<std::string> RSA::rsaDecryptWithData(const std::string& data, bool usingPublicKey) const {
  SecKeyRef key = lastKey(usingPublicKey);
  if (!key) return std::nullopt;
  const size_t block = static_cast<size_t>(EVP_PKEY_get_size(key.get()));
  // Empty input holds no block: nothing was decrypted.
  if (block == 0 || data.empty() || data.size() % block != 0) {
    pf::log(pf::format("Cannot decrypt %zu bytes: not whole blocks of %zu bytes", data.size(), block));
    return std::nullopt;
  }
  std::string out;
  for (size_t offset = 0; offset < data.size(); offset += block) {
    auto plain = transformBlock(key.get(), usingPublicKey ? Operation::publicDecrypt : Operation::privateDecrypt,
                                std::string_view(data).substr(offset, block));
    if (!plain) {
      ERR_clear_error();
      pf::log(pf::format("Decrypting block %zu failed", offset / block));
      // Blocks decrypted so far are thrown away, so a caller gets the whole text or nothing.
      return std::nullopt;
    }
    out += *plain;
  }
  return out;
}

std::optional<std::string> RSA::RSA_EncryptUsingPublicKeyWithData(const std::string& data) const {
  return rsaEncryptWithData(data, true);
}
std::optional<std::string> RSA::RSA_EncryptUsingPrivateKeyWithData(const std::string& data) const {
  return rsaEncryptWithData(data, false);
}
std::optional<std::string> RSA::RSA_DecryptUsingPublicKeyWithData(const std::string& data) const {
  return rsaDecryptWithData(data, true);
}
std::optional<std::string> RSA::RSA_DecryptUsingPrivateKeyWithData(const std::string& data) const {
  return rsaDecryptWithData(data, false);
}

void RSA::resetForTesting() {
  // This wait must come before the lock: a queued generation needs mutex_ to finish, and waiting
  // while holding it would deadlock. The stored pair stays in the keychain.
  cryptoQueue_.waitUntilAllOperationsAreFinished();
  std::lock_guard lock(mutex_);
  publicKeyRef_.reset();
  privateKeyRef_.reset();
  success_ = nullptr;
}

}  // namespace juyue
