#pragma once

#include <openssl/evp.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Dispatch.h"

// In a namespace because OpenSSL's own RSA type takes the global name.
namespace juyue {

// An RSA key as the keychain hands it out, shared like a key reference.
using SecKeyRef = std::shared_ptr<EVP_PKEY>;

// A 2024-bit RSA pair kept in the keychain under two fixed application tags,
// with chunked PKCS#1 v1.5 operations over the pair's keys: encryption with
// the public key (decrypted with the private one) and with the private key
// (decrypted with the public one).
class RSA : public std::enable_shared_from_this<RSA> {
 public:
  static std::shared_ptr<RSA> shareInstance();

  // Generates a new pair on the instance's own queue, then calls the
  // completion on the main thread. Does not wait.
  void generateKeyPairRSACompleteBlock(std::function<void()> completion);
  // Replaces the stored pair with a new one, on the caller's thread.
  void generateKeyPairRSA();
  // Deletes the stored pair; a missing key is no error.
  void deleteAsymmetricKeys();

  // The keys of the last generation, else the stored ones; null when none.
  SecKeyRef getPublicKeyRef() const;
  SecKeyRef getPrivateKeyRef() const;
  // The stored keys' bytes (PKCS#1 DER).
  std::optional<std::string> publicKeyBits() const;
  std::optional<std::string> privateKeyBits() const;

  // Stores PKCS#1 DER key bytes under the identifier and returns the stored
  // key; null when the identifier is taken or the add failed.
  SecKeyRef putKey(const std::string& keyBits, const std::string& identifier);
  SecKeyRef getKeyRefWithPersistentKeyRef(const std::string& persistentRef) const;

  // Chunks of (block size - 11) bytes, one cipher block each; nothing when a
  // chunk fails or there is no key of the last generation.
  std::optional<std::string> rsaEncryptWithData(const std::string& data, bool usingPublicKey) const;
  // Whole cipher blocks only: input that is empty or not a whole number of
  // blocks is refused, and every block must decrypt.
  std::optional<std::string> rsaDecryptWithData(const std::string& data, bool usingPublicKey) const;

  std::optional<std::string> RSA_EncryptUsingPublicKeyWithData(const std::string& data) const;
  std::optional<std::string> RSA_EncryptUsingPrivateKeyWithData(const std::string& data) const;
  std::optional<std::string> RSA_DecryptUsingPublicKeyWithData(const std::string& data) const;
  std::optional<std::string> RSA_DecryptUsingPrivateKeyWithData(const std::string& data) const;

  const std::string& privateTag() const { return privateTag_; }
  const std::string& publicTag() const { return publicTag_; }

  // Waits for queued generations and forgets the keys of the last one, as
  // at the start of a new run (tests).
  void resetForTesting();

  RSA();

 private:
  void generateKeyPairCompleted();
  SecKeyRef lookUpKey(const std::string& tag) const;
  std::optional<std::string> lookUpBits(const std::string& tag) const;
  SecKeyRef lastKey(bool publicKey) const;

  pf::OperationQueue cryptoQueue_{"RSA.cryptoQueue"};
  const std::string privateTag_;
  const std::string publicTag_;

  mutable std::mutex mutex_;  // key generation runs on cryptoQueue_
  SecKeyRef publicKeyRef_;
  SecKeyRef privateKeyRef_;
  std::function<void()> success_;
};

}  // namespace juyue
