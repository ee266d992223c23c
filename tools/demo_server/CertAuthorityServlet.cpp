/*
 * Runs a small certification authority behind two function numbers of one HTTP path. Making the
 * servlet generates a key and a self-signed root, and install registers handlers that lead to
 * issue and verify. issue returns a new certificate together with the root; verify accepts a
 * detached signature when its chain ends at that root and the signer's name equals the user id.
 * Both take the mutex before they touch Authority, which has no lock of its own. Key, root and
 * serial live in memory, so a certificate from one instance does not verify against another.
 */
#include "tools/demo_server/CertAuthorityServlet.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <optional>
#include <stdexcept>

#include "platform/foundation/PropertyList.h"
#include "tools/demo_server/DemoServlet.h"
#include "web/cert/OpenSSLHandles.h"

namespace demo {

namespace {

constexpr long kCaDay = 24L * 3600;

// The "hash" value is computed from the certificate's public key and "keyid" from the issuer's key
// identifier, so both must be set before this is called for them.
bool caAddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  std::unique_ptr<X509_EXTENSION, ossl::Deleter<&X509_EXTENSION_free>> ext(
      X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
  return ext && X509_add_ext(cert, ext.get(), -1) == 1;
}

// The length of -1 makes OpenSSL read up to the terminating zero. It refuses a common name longer
// than 64 characters, so issueFor returns null for such a user id.
bool caAddName(X509_NAME* name, const char* field, const std::string& value) {
  return X509_NAME_add_entry_by_txt(name, field, MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(value.c_str()),
                                    -1, -1, 0) == 1;
}

}  // namespace

// Holds the signing key, the root and the serial counter. Callers hold the servlet's mutex, since
// issueFor changes the counter.
struct CertAuthorityServlet::Authority {
  ossl::Pkey key;
  ossl::X509Ptr root;
  // The root itself carries serial 1.
  long nextSerial = 2;

  Authority() : key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256")), root(X509_new()) {
    if (!key || !root) throw std::runtime_error("the demo certification authority could not be made");
    X509_set_version(root.get(), X509_VERSION_3);
    ASN1_INTEGER_set(X509_get_serialNumber(root.get()), 1);
    X509_NAME* name = X509_get_subject_name(root.get());
    caAddName(name, "C", "CN");
    caAddName(name, "O", "Juyue Securities");
    caAddName(name, "CN", "Juyue Demo Root CA");
    X509_set_issuer_name(root.get(), name);
    // Starting a day in the past keeps the root valid for a peer whose clock runs somewhat behind.
    X509_gmtime_adj(X509_getm_notBefore(root.get()), -kCaDay);
    X509_gmtime_adj(X509_getm_notAfter(root.get()), 3650 * kCaDay);
    X509_set_pubkey(root.get(), key.get());
    if (!caAddExtension(root.get(), root.get(), NID_basic_constraints, "critical,CA:TRUE") ||
        !caAddExtension(root.get(), root.get(), NID_key_usage, "critical,keyCertSign,cRLSign") ||
        !caAddExtension(root.get(), root.get(), NID_subject_key_identifier, "hash") ||
        X509_sign(root.get(), key.get(), EVP_sha256()) <= 0) {
      throw std::runtime_error("the demo root certificate could not be made");
    }
  }

  // The customer's certificate for the request's key; null on any failure.
  ossl::X509Ptr issueFor(X509_REQ* request, const std::string& userId) {
    // X509_REQ_get_pubkey returns a reference the caller owns, hence the owning handle.
    ossl::Pkey subjectKey(X509_REQ_get_pubkey(request));
    ossl::X509Ptr cert(X509_new());
    if (!subjectKey || !cert) return nullptr;
    X509_set_version(cert.get(), X509_VERSION_3);
    // The number is used up even if a later step fails, which leaves a gap but never repeats a
    // serial within this authority.
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), nextSerial++);
    X509_NAME* name = X509_get_subject_name(cert.get());
    if (!caAddName(name, "C", "CN") || !caAddName(name, "O", "Juyue Securities") || !caAddName(name, "CN", userId))
      return nullptr;
    // Chain building matches this issuer name with the root's subject, so it is copied from the
    // root and not written out again.
    X509_set_issuer_name(cert.get(), X509_get_subject_name(root.get()));
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 365 * kCaDay);
    X509_set_pubkey(cert.get(), subjectKey.get());
    // The signature must come last because it covers the names, dates, key and extensions set
    // before it. The authority key identifier can be made because the root has a subject key
    // identifier.
    if (!caAddExtension(cert.get(), root.get(), NID_basic_constraints, "CA:FALSE") ||
        !caAddExtension(cert.get(), root.get(), NID_key_usage, "critical,digitalSignature,nonRepudiation") ||
        !caAddExtension(cert.get(), root.get(), NID_subject_key_identifier, "hash") ||
        !caAddExtension(cert.get(), root.get(), NID_authority_key_identifier, "keyid:always") ||
        X509_sign(cert.get(), key.get(), EVP_sha256()) <= 0) {
      return nullptr;
    }
    return cert;
  }
};

void CertAuthorityServlet::start(DemoEnvironment& environment) { environment.keep(install(environment.server(kHost))); }

// The handlers hold the servlet weakly, so the returned pointer decides its lifetime: once it is
// dropped, requests get the "stopped" error. start hands the pointer to the environment to keep.
std::shared_ptr<CertAuthorityServlet> CertAuthorityServlet::install(DemoHttpServer& server) {
  auto servlet = std::make_shared<CertAuthorityServlet>();
  std::weak_ptr<CertAuthorityServlet> weak = servlet;
  server.function(kPath, "501560", [weak](const DemoRequest& request) {
    auto me = weak.lock();
    return me ? me->issue(request) : servletError("-1", "服务已停止");
  });
  server.function(kPath, "501561", [weak](const DemoRequest& request) {
    auto me = weak.lock();
    return me ? me->verify(request) : servletError("-1", "服务已停止");
  });
  return servlet;
}

CertAuthorityServlet::CertAuthorityServlet() : authority_(std::make_unique<Authority>()) {}

CertAuthorityServlet::~CertAuthorityServlet() = default;

std::string CertAuthorityServlet::rootPem() const {
  std::lock_guard lock(mutex_);
  ossl::Bio bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_X509(bio.get(), authority_->root.get()) != 1) return "";
  return ossl::memoryContents(bio.get());
}

DemoReply CertAuthorityServlet::issue(const DemoRequest& request) {
  const std::string userId = request.param("user_id");
  if (userId.empty()) return servletError("-501560", "缺少客户号");
  auto der = pf::plist::base64Decode(request.param("pkcs10"));
  // d2i_X509_REQ advances the pointer it is given, so it gets a separate one and the decoded
  // buffer stays untouched.
  const auto* p = der ? reinterpret_cast<const unsigned char*>(der->data()) : nullptr;
  ossl::X509Req req(der ? d2i_X509_REQ(nullptr, &p, static_cast<long>(der->size())) : nullptr);
  if (!req) {
    // OpenSSL's error queue belongs to the thread and would otherwise carry this failure into a
    // later, unrelated call.
    ERR_clear_error();
    return servletError("-501560", "证书请求无效");
  }
  // The request must be signed with the private half of the key it carries; otherwise someone
  // could obtain a certificate for a key they do not hold.
  ossl::Pkey requestKey(X509_REQ_get_pubkey(req.get()));
  if (!requestKey || X509_REQ_verify(req.get(), requestKey.get()) != 1) {
    ERR_clear_error();
    return servletError("-501560", "证书请求的签名不符");
  }

  // Parsing and checking the request need no shared state, so the lock starts here.
  std::lock_guard lock(mutex_);
  ossl::X509Ptr cert = authority_->issueFor(req.get(), userId);
  // This PKCS#7 object has no signer and serves as a container: the customer's certificate goes in
  // first, then the root.
  ossl::Pkcs7 bundle(PKCS7_new());
  if (!cert || !bundle || PKCS7_set_type(bundle.get(), NID_pkcs7_signed) != 1 ||
      PKCS7_content_new(bundle.get(), NID_pkcs7_data) != 1 || PKCS7_add_certificate(bundle.get(), cert.get()) != 1 ||
      PKCS7_add_certificate(bundle.get(), authority_->root.get()) != 1) {
    ERR_clear_error();
    return servletError("-501560", "证书签发失败");
  }
  const std::string bytes =
      ossl::toDer(bundle.get(), [](PKCS7* object, unsigned char** out) { return i2d_PKCS7(object, out); });
  if (bytes.empty()) return servletError("-501560", "证书签发失败");
  return servletReply(nlohmann::json::array({{{"user_id", userId}, {"cert", pf::plist::base64Encode(bytes)}}}));
}

DemoReply CertAuthorityServlet::verify(const DemoRequest& request) {
  const std::string userId = request.param("user_id");
  const std::string content = request.param("content");
  auto der = pf::plist::base64Decode(request.param("signature"));
  const auto* p = der ? reinterpret_cast<const unsigned char*>(der->data()) : nullptr;
  ossl::Pkcs7 signature(der ? d2i_PKCS7(nullptr, &p, static_cast<long>(der->size())) : nullptr);
  if (!signature || !PKCS7_type_is_signed(signature.get())) {
    ERR_clear_error();
    return servletError("-501561", "签名格式无效");
  }

  std::lock_guard lock(mutex_);
  // The store is made for this call and holds just the root, so a signer certificate from another
  // authority fails. The signer's certificate is taken from the signature itself.
  ossl::X509Store store(X509_STORE_new());
  auto data = ossl::memoryReader(content);
  if (!store || !data || X509_STORE_add_cert(store.get(), authority_->root.get()) != 1 ||
      PKCS7_verify(signature.get(), nullptr, store.get(), data.get(), nullptr, PKCS7_BINARY) != 1) {
    ERR_clear_error();
    return servletError("-501561", "签名验证失败：签名与内容或证书不符");
  }
  STACK_OF(X509)* signers = PKCS7_get0_signers(signature.get(), nullptr, 0);
  std::string signer;
  if (signers && sk_X509_num(signers) == 1) {
    char name[256] = {0};
    if (X509_NAME_get_text_by_NID(X509_get_subject_name(sk_X509_value(signers, 0)), NID_commonName, name, sizeof name) >
        0) {
      signer = name;
    }
  }
  // The stack is ours to free, but the certificates in it still belong to the signature.
  sk_X509_free(signers);
  // Another customer's signature also chains to the root, so the name must be compared: one made
  // by "10001" is refused for "10002".
  if (signer != userId) return servletError("-501561", "签名验证失败：签名人不是该客户");
  return servletReply(nlohmann::json::array({{{"user_id", userId}, {"verified", "1"}, {"signer", signer}}}));
}

}  // namespace demo
