#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The keychain: RSA key items kept by application tag, in one file under
// the application's Library folder that only the owner may read (0600),
// rewritten whole and atomically on every change. Every call is safe from
// any thread; each call reads the file afresh, so two Keychain objects over
// the same file see each other's changes.
namespace pf {

// Numbered as the phone platform numbers its keychain results.
enum class KeychainStatus : int32_t {
  success = 0,
  param = -50,  // empty tag or data
  io = -36,     // the file could not be read or written
  duplicateItem = -25299,
  itemNotFound = -25300,
  decode = -26275,            // the file is damaged; it is left untouched
  internalComponent = -2070,  // key generation failed
};

// One key item. The data is the key in DER (PKCS#1 for keys this keychain
// generates); the persistent reference is assigned when the item is added.
struct KeychainItem {
  std::string applicationTag;  // bytes
  std::string data;            // bytes
  std::string persistentRef;
};

class Keychain {
 public:
  // The application's keychain: "Library/Keychains/keychain.json" under the
  // current home folder.
  static Keychain defaultKeychain();
  explicit Keychain(std::string path);

  const std::string& path() const { return path_; }

  // Adds an item; an item with the same tag gives duplicateItem.
  KeychainStatus add(std::string_view applicationTag, std::string_view data, std::string* persistentRef = nullptr);
  // Deletes the item with the tag; itemNotFound when there is none.
  KeychainStatus remove(std::string_view applicationTag);
  KeychainStatus find(std::string_view applicationTag, KeychainItem* item) const;
  KeychainStatus findByPersistentRef(std::string_view persistentRef, KeychainItem* item) const;

  // Generates a permanent RSA pair (public exponent 65537) and stores the
  // private key under one tag and the public key under the other, both or
  // neither. duplicateItem when either tag is taken.
  struct KeyPair {
    KeychainItem publicKey;   // PKCS#1 RSAPublicKey
    KeychainItem privateKey;  // PKCS#1 RSAPrivateKey
  };
  KeychainStatus generateRSAKeyPair(int bits, std::string_view privateTag, std::string_view publicTag, KeyPair* pair);

  // Number of items (tests and diagnostics).
  size_t count() const;

 private:
  std::string path_;
};

}  // namespace pf
