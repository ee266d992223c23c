/*
 * Loads a certificate from the app bundle and encrypts short inputs with its RSA public key.
 * init() is the way in: it parses the DER bytes, runs the X.509 evaluation and extracts the key,
 * giving up with null at the first step that fails. The resulting object keeps the certificate,
 * the key and a length limit derived from the key, and encryption checks that limit before it
 * calls OpenSSL.
 */
#include "web/cert/myRsa.h"

#include <openssl/err.h>
#include <openssl/rsa.h>

#include <algorithm>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"

namespace juyue {

std::shared_ptr<myRsa> myRsa::init() {
  const std::string path = pf::Folders::bundlePath("public_key.der");
  if (!pf::files::exists(path)) {
    pf::log("Can not find pub.der");
    return nullptr;
  }
  auto der = pf::files::read(path);
  if (!der) {
    pf::log("Can not read from pub.der");
    return nullptr;
  }
  // d2i_X509 advances the pointer it is given, so it gets this local one.
  const auto* p = reinterpret_cast<const unsigned char*>(der->data());
  ossl::X509Ptr certificate(d2i_X509(nullptr, &p, static_cast<long>(der->size())));
  if (!certificate) {
    ERR_clear_error();
    pf::log("Can not read certificate from pub.der");
    return nullptr;
  }

  // Evaluated against no anchors with the default (basic X.509) checks: only
  // a failing evaluation counts, not whether the certificate is trusted.
  ossl::X509Store store(X509_STORE_new());
  ossl::X509StoreCtx trust(X509_STORE_CTX_new());
  if (!store || !trust || X509_STORE_CTX_init(trust.get(), store.get(), certificate.get(), nullptr) != 1) {
    pf::log(pf::format("SecTrustCreateWithCertificates fail. Error Code: %ld", static_cast<long>(ERR_get_error())));
    ERR_clear_error();
    return nullptr;
  }
  if (X509_verify_cert(trust.get()) < 0) {
    pf::log(
        pf::format("SecTrustEvaluate fail. Error Code: %ld", static_cast<long>(X509_STORE_CTX_get_error(trust.get()))));
    ERR_clear_error();
    return nullptr;
  }
  // An evaluation that returns 0 can leave entries in the thread's error queue; left there, a
  // later ERR_get_error() in encryptWithData would report them as its own.
  ERR_clear_error();
  ossl::Pkey publicKey(X509_get_pubkey(certificate.get()));
  if (!publicKey) {
    ERR_clear_error();
    pf::log("SecTrustCopyPublicKey fail");
    return nullptr;
  }
  // The constructor is private, so std::make_shared could not reach it.
  return std::shared_ptr<myRsa>(new myRsa(std::move(certificate), std::move(publicKey)));
}

// maxPlainLen_ is computed from the member publicKey_, as the parameter has been moved from by
// then; this relies on publicKey_ being declared before maxPlainLen_. A 128-byte key gives 128 -
// 12 = 116.
myRsa::myRsa(ossl::X509Ptr certificate, ossl::Pkey publicKey)
    : certificate_(std::move(certificate)),
      publicKey_(std::move(publicKey)),
      maxPlainLen_(EVP_PKEY_get_size(publicKey_.get()) - 12) {}

std::optional<std::string> myRsa::encryptWithData(const std::string& data) const {
  // A negative limit is raised to 0 before the cast, since as size_t it would become huge and let
  // every length through.
  if (data.size() > static_cast<size_t>(std::max(maxPlainLen_, 0))) {
    pf::log(pf::format("content(%ld) is too long, must < %ld", static_cast<long>(data.size()),
                       static_cast<long>(maxPlainLen_)));
    return std::nullopt;
  }
  // The output is one block of the key, whatever its size.
  ossl::PkeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, publicKey_.get(), nullptr));
  size_t length = 0;
  const auto* in = reinterpret_cast<const unsigned char*>(data.data());
  // Each step runs only if the one before it succeeded, and a null context counts as failure with
  // 0.
  int status = ctx ? EVP_PKEY_encrypt_init(ctx.get()) : 0;
  if (status > 0) status = EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING);
  // With no output buffer this call only reports the size to allocate; the next one encrypts and
  // sets length to the bytes written.
  if (status > 0) status = EVP_PKEY_encrypt(ctx.get(), nullptr, &length, in, data.size());
  std::string out(length, '\0');
  if (status > 0)
    status = EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &length, in, data.size());
  if (status <= 0) {
    pf::log(pf::format("SecKeyEncrypt fail. Error Code: %ld", static_cast<long>(ERR_get_error())));
    ERR_clear_error();
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

std::optional<std::string> myRsa::encryptWithString(const std::string& text) const { return encryptWithData(text); }

}  // namespace juyue
