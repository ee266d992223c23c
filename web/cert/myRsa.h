#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "web/cert/OpenSSLHandles.h"

namespace juyue {

// Encrypts short texts with the public key of the certificate the bundle
// ships as "public_key.der" (DER), one PKCS#1 v1.5 block per call.
class myRsa {
 public:
  // Reads and checks the bundle's certificate; null (with a log line) when
  // it is missing, unreadable or holds no public key.
  static std::shared_ptr<myRsa> init();

  // One cipher block; nothing when the input is longer than maxPlainLen()
  // or the encryption fails.
  std::optional<std::string> encryptWithData(const std::string& data) const;
  std::optional<std::string> encryptWithString(const std::string& text) const;

  // The key's block size less 12: the longest plain input in bytes.
  int32_t maxPlainLen() const { return maxPlainLen_; }
  X509* certificate() const { return certificate_.get(); }

 private:
  myRsa(ossl::X509Ptr certificate, ossl::Pkey publicKey);

  ossl::X509Ptr certificate_;
  ossl::Pkey publicKey_;
  int32_t maxPlainLen_ = 0;
};

}  // namespace juyue
