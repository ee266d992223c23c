/*
 * Builds throwaway X.509 material in memory and converts it between the forms that certificate
 * tests need. Certificates come from issue(), which TestCA calls in turn for a root, an
 * intermediate under it and leaves under that. The results can then be written as DER, PEM, Base64
 * or a PKCS#7 bundle, and a shell command can be run to check them from outside. Keys and issuers
 * are passed as borrowed raw pointers, while each new object comes back in an owning handle.
 */
#pragma once

// Test support (header only, used by the tests of this folder): a small
// certification authority, DER and Base64 helpers and the openssl command.

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "web/cert/OpenSSLHandles.h"

namespace certtest {

// "EC" gives a P-256 key, any other type name a 1024-bit RSA key. The bit count goes through a
// variadic parameter that OpenSSL reads as size_t, so the cast must stay.
inline ossl::Pkey makeKey(const char* type = "EC") {
  if (std::string(type) == "EC") return ossl::Pkey(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
  return ossl::Pkey(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(1024)));
}

// Both offsets count from the moment of issue. The default start lies an hour back, so a new
// certificate is already valid; a negative notAfter makes one that has expired.
struct Validity {
  long notBefore = -3600;  // seconds from now
  long notAfter = 365L * 24 * 3600;
};

// The context tells OpenSSL which certificates to derive values from: "hash" for the key
// identifier is computed from the public key of `cert`, which must therefore be set already.
inline void addExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  std::unique_ptr<X509_EXTENSION, ossl::Deleter<&X509_EXTENSION_free>> ext(
      X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str()));
  // This adds a copy at the end of the list, so `ext` still frees its own object.
  X509_add_ext(cert, ext.get(), -1);
}

// A certificate for `subjectKey` named `commonName`, signed by the issuer
// (self-signed when the issuer is null). `comment` makes it as large as needed.
inline ossl::X509Ptr issue(EVP_PKEY* subjectKey, const std::string& commonName, X509* issuer, EVP_PKEY* issuerKey,
                           bool ca, Validity validity = {}, const std::string& comment = {}) {
  // One counter for the whole process gives successive certificates different serials, even under
  // different authorities.
  static long serial = 1;
  ossl::X509Ptr cert(X509_new());
  // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName.c_str()), -1,
                             -1, 0);
  X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), validity.notBefore);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), validity.notAfter);
  X509_set_pubkey(cert.get(), subjectKey);
  X509* signer = issuer ? issuer : cert.get();
  addExtension(cert.get(), signer, NID_basic_constraints, ca ? "critical,CA:TRUE" : "CA:FALSE");
  addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
  if (ca) addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  if (!comment.empty()) addExtension(cert.get(), signer, NID_netscape_comment, comment);
  // Signing comes last because the signature covers all the fields and extensions set above.
  X509_sign(cert.get(), issuerKey ? issuerKey : subjectKey, EVP_sha256());
  return cert;
}

inline std::string der(X509* cert) {
  return ossl::toDer(cert, [](X509* c, unsigned char** out) { return i2d_X509(c, out); });
}

inline std::string pem(X509* cert) {
  ossl::Bio bio(BIO_new(BIO_s_mem()));
  PEM_write_bio_X509(bio.get(), cert);
  return ossl::memoryContents(bio.get());
}

inline std::string base64(const std::string& bytes) {
  // Four characters for each started group of three bytes, plus the NUL that EVP_EncodeBlock
  // appends: 5 bytes need 4 * 2 + 1 = 9, and the resize then cuts the string to 8.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

inline std::string unbase64(const std::string& text) {
  std::string out(text.size() / 4 * 3 + 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return {};
  size_t length = static_cast<size_t>(n);
  // EVP_DecodeBlock counts padding as decoded zero bytes, so one byte is dropped for each trailing
  // '='. For "aGk=" it reports 3 and the result is the 2 bytes "hi".
  for (size_t i = text.size(); i > 0 && text[i - 1] == '=' && length > 0; --i) --length;
  out.resize(length);
  return out;
}

// The DER of a signed PKCS#7 that only carries the certificates, in order.
inline std::string bundle(const std::vector<X509*>& certs) {
  ossl::Pkcs7 p7(PKCS7_new());
  PKCS7_set_type(p7.get(), NID_pkcs7_signed);
  PKCS7_content_new(p7.get(), NID_pkcs7_data);
  // The bundle takes its own reference to each certificate, so the caller's handles stay valid and
  // still need freeing.
  for (X509* cert : certs) PKCS7_add_certificate(p7.get(), cert);
  return ossl::toDer(p7.get(), [](PKCS7* p, unsigned char** out) { return i2d_PKCS7(p, out); });
}

// A root, an intermediate and leaves under them.
struct TestCA {
  ossl::Pkey rootKey = makeKey();
  ossl::X509Ptr root;
  ossl::Pkey intermediateKey = makeKey();
  ossl::X509Ptr intermediate;

  // `comment` pads the certificates; `name` tells authorities apart.
  explicit TestCA(const std::string& name = "Juyue Test", const std::string& comment = {}) {
    root = issue(rootKey.get(), name + " Root", nullptr, nullptr, true, {}, comment);
    intermediate = issue(intermediateKey.get(), name + " Intermediate", root.get(), rootKey.get(), true, {}, comment);
  }
  ossl::X509Ptr leaf(EVP_PKEY* key, Validity validity = {}, const std::string& comment = {}) const {
    return issue(key, "customer", intermediate.get(), intermediateKey.get(), false, validity, comment);
  }
};

struct CommandResult {
  int status = -1;
  std::string output;  // stdout and stderr
};

inline CommandResult run(const std::string& command) {
  CommandResult result;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), n);
  int status = ::pclose(pipe);
  // The status stays -1 when the pipe could not be opened, and is also -1 when the shell did not
  // exit normally, for example after a signal.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace certtest
