#pragma once

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>

#include <memory>
#include <string>
#include <string_view>

// Owners for the OpenSSL objects the certificate code uses, so that no
// early return leaks one.
namespace ossl {

template <auto Free>
struct Deleter {
  template <class T>
  void operator()(T* p) const {
    Free(p);
  }
};

using Bio = std::unique_ptr<BIO, Deleter<&BIO_free_all>>;
using Pkey = std::unique_ptr<EVP_PKEY, Deleter<&EVP_PKEY_free>>;
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, Deleter<&EVP_PKEY_CTX_free>>;
using X509Ptr = std::unique_ptr<X509, Deleter<&X509_free>>;
using X509Req = std::unique_ptr<X509_REQ, Deleter<&X509_REQ_free>>;
using X509Name = std::unique_ptr<X509_NAME, Deleter<&X509_NAME_free>>;
using X509Store = std::unique_ptr<X509_STORE, Deleter<&X509_STORE_free>>;
using X509StoreCtx = std::unique_ptr<X509_STORE_CTX, Deleter<&X509_STORE_CTX_free>>;
using Pkcs7 = std::unique_ptr<PKCS7, Deleter<&PKCS7_free>>;

inline void freeExtensions(STACK_OF(X509_EXTENSION) * exts) { sk_X509_EXTENSION_pop_free(exts, X509_EXTENSION_free); }
using Extensions = std::unique_ptr<STACK_OF(X509_EXTENSION), Deleter<&freeExtensions>>;

// A read-only memory BIO over the bytes (which must outlive it).
inline Bio memoryReader(std::string_view bytes) {
  return Bio(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
}

// Everything written into a memory BIO so far.
inline std::string memoryContents(BIO* bio) {
  char* data = nullptr;
  long n = BIO_get_mem_data(bio, &data);
  return n > 0 ? std::string(data, static_cast<size_t>(n)) : std::string();
}

// DER bytes through an i2d_ function; empty on failure.
template <class T, class Encode>
std::string toDer(T* object, Encode encode) {
  int n = encode(object, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  auto* p = reinterpret_cast<unsigned char*>(out.data());
  if (encode(object, &p) != n) return {};
  return out;
}

}  // namespace ossl
