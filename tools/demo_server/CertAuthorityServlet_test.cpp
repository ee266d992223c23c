/*
 * Tests the certification servlet over real HTTP, playing the customer's side with OpenSSL
 * directly. The fixture starts a server and installs the servlet; Customer makes a key, a signed
 * request and detached signatures. The first test follows the whole path: request, issued bundle,
 * chain check against the root, then signatures sent back for verification. The second sends
 * requests that must be refused and compares the reasons.
 */
#include "tools/demo_server/CertAuthorityServlet.h"

#include <gtest/gtest.h>
#include <openssl/pem.h>

#include "platform/net/HttpClient.h"
#include "web/cert/OpenSSLHandles.h"

namespace cert_authority_servlet_test {

using demo::CertAuthorityServlet;
using Json = nlohmann::json;

// Each started group of three bytes gives four characters, and EVP_EncodeBlock adds a terminating
// zero: 4 bytes need 8 + 1. The resize then drops that zero.
std::string base64(const std::string& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

// The no-newline flag is needed because base64 above writes a single unbroken line. Decoded data
// is shorter than its text, so a buffer of the text's size is enough; a failed read gives an empty
// string.
std::string unbase64(const std::string& text) {
  ossl::Bio b64(BIO_new(BIO_f_base64()));
  BIO_set_flags(b64.get(), BIO_FLAGS_BASE64_NO_NL);
  BIO_push(b64.get(), BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
  std::string out(text.size(), '\0');
  int n = BIO_read(b64.get(), out.data(), static_cast<int>(out.size()));
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

// A customer's key and the Base64 of its request, as the plug-in makes them.
struct Customer {
  ossl::Pkey key{EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(1024))};
  std::string request;
  // The subject name here is deliberately unlike any user id in the tests, so a certificate named
  // "10001" shows that the name came from user_id and not from the request.
  Customer() {
    ossl::X509Req req(X509_REQ_new());
    X509_NAME_add_entry_by_txt(X509_REQ_get_subject_name(req.get()), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("openssl"), -1, -1, 0);
    X509_REQ_set_pubkey(req.get(), key.get());
    // Signing comes after the subject and key are set, since the signature covers both.
    X509_REQ_sign(req.get(), key.get(), EVP_sha1());
    request = base64(ossl::toDer(req.get(), [](X509_REQ* r, unsigned char** out) { return i2d_X509_REQ(r, out); }));
  }
  // A detached signature over the content with the certificate.
  std::string sign(X509* cert, const std::string& content) const {
    auto data = ossl::memoryReader(content);
    // PKCS7_DETACHED leaves the content out, so verify needs it sent separately. PKCS7_BINARY
    // keeps line ends as they are, and PKCS7_NOATTR signs the content without added attributes
    // such as a signing time.
    ossl::Pkcs7 p7(PKCS7_sign(cert, key.get(), nullptr, data.get(), PKCS7_DETACHED | PKCS7_BINARY | PKCS7_NOATTR));
    return base64(ossl::toDer(p7.get(), [](PKCS7* p, unsigned char** out) { return i2d_PKCS7(p, out); }));
  }
};

class CertAuthorityTest : public ::testing::Test {
 protected:
  // The fixture must keep this pointer, as the server's handlers hold the servlet weakly.
  void SetUp() override { servlet = CertAuthorityServlet::install(server); }
  // Parsing is told not to throw, so a malformed body gives a discarded value and the test's own
  // expectations report it.
  Json call(const pf::FormFields& form) {
    auto request = pf::HttpRequest::formRequest(server.baseUrl() + CertAuthorityServlet::kPath, form);
    auto result = pf::HttpClient::shared().sendBlocking(std::move(request));
    EXPECT_TRUE(result.finished());
    return Json::parse(result.response.body, nullptr, false);
  }
  // The certificates of an issued bundle, in order.
  static std::vector<ossl::X509Ptr> certificates(const std::string& bundle) {
    const std::string der = unbase64(bundle);
    const auto* p = reinterpret_cast<const unsigned char*>(der.data());
    ossl::Pkcs7 p7(d2i_PKCS7(nullptr, &p, static_cast<long>(der.size())));
    std::vector<ossl::X509Ptr> out;
    // Bytes that are no signed bundle give an empty list, which the size check in the test catches
    // before it indexes.
    if (!p7 || !PKCS7_type_is_signed(p7.get())) return out;
    STACK_OF(X509)* certs = p7->d.sign->cert;
    // The certificates belong to p7, which is freed on return, so copies are handed out.
    for (int i = 0; i < sk_X509_num(certs); ++i) out.emplace_back(X509_dup(sk_X509_value(certs, i)));
    return out;
  }
  static std::string commonName(X509* cert) {
    char name[256] = {0};
    X509_NAME_get_text_by_NID(X509_get_subject_name(cert), NID_commonName, name, sizeof name);
    return name;
  }

  demo::DemoHttpServer server{"ca"};
  std::shared_ptr<CertAuthorityServlet> servlet;
};

TEST_F(CertAuthorityTest, IssuesTheRequestsKeyACertificateOfTheRootThatVerifiesItsSignatures) {
  Customer customer;
  Json issued = call({{"funcNo", "501560"}, {"user_id", "10001"}, {"pkcs10", customer.request}});
  ASSERT_EQ(issued["error_no"], "0") << issued.dump();
  auto certs = certificates(issued["results"][0]["cert"]);
  ASSERT_EQ(certs.size(), 2u);
  EXPECT_EQ(commonName(certs[0].get()), "10001");
  // Compares the certificate's public key with the customer's key pair, so a certificate for
  // another key would fail here.
  EXPECT_EQ(X509_check_private_key(certs[0].get(), customer.key.get()), 1);
  EXPECT_EQ(commonName(certs[1].get()), "Juyue Demo Root CA");

  // The customer's certificate chains to the root the authority names.
  const std::string rootPem = servlet->rootPem();
  auto rootBio = ossl::memoryReader(rootPem);
  ossl::X509Ptr root(PEM_read_bio_X509(rootBio.get(), nullptr, nullptr, nullptr));
  ASSERT_TRUE(root);
  EXPECT_EQ(X509_cmp(root.get(), certs[1].get()), 0);
  // This chain check runs in OpenSSL without the servlet's verify, so a mistake there cannot hide
  // a bad certificate.
  ossl::X509Store store(X509_STORE_new());
  X509_STORE_add_cert(store.get(), root.get());
  ossl::X509StoreCtx ctx(X509_STORE_CTX_new());
  X509_STORE_CTX_init(ctx.get(), store.get(), certs[0].get(), nullptr);
  EXPECT_EQ(X509_verify_cert(ctx.get()), 1) << X509_verify_cert_error_string(X509_STORE_CTX_get_error(ctx.get()));

  const std::string signature = customer.sign(certs[0].get(), "开户协议已阅读");
  struct Case {
    // An empty errorInfo marks the case that should verify; otherwise it is the exact reason
    // expected.
    std::string user, content, signature, errorInfo;
  };
  Customer stranger;
  const std::vector<Case> cases = {
      {"10001", "开户协议已阅读", signature, ""},
      {"10001", "开户协议未阅读", signature, "签名验证失败：签名与内容或证书不符"},
      {"10002", "开户协议已阅读", signature, "签名验证失败：签名人不是该客户"},
      {"10001", "开户协议已阅读", "not a signature", "签名格式无效"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content + " " + c.user);
    Json verified =
        call({{"funcNo", "501561"}, {"user_id", c.user}, {"content", c.content}, {"signature", c.signature}});
    if (c.errorInfo.empty()) {
      EXPECT_EQ(verified["error_no"], "0");
      EXPECT_EQ(verified["results"][0]["verified"], "1");
      EXPECT_EQ(verified["results"][0]["signer"], "10001");
    } else {
      EXPECT_EQ(verified["error_no"], "-501561");
      EXPECT_EQ(verified["error_info"], c.errorInfo);
    }
  }
}

TEST_F(CertAuthorityTest, RefusesWhatIsNoRequestOfItsKey) {
  Customer customer;
  std::string tampered = unbase64(customer.request);
  // Flipping one bit leaves the DER lengths intact, so the request still parses and reaches the
  // signature check instead of being refused as unreadable.
  tampered[tampered.size() - 5] ^= 1;  // inside the request's signature
  const std::vector<std::pair<pf::FormFields, std::string>> cases = {
      {{{"user_id", "10001"}, {"pkcs10", "bm90IGEgcmVxdWVzdA=="}}, "证书请求无效"},
      {{{"user_id", "10001"}, {"pkcs10", "%%%"}}, "证书请求无效"},
      {{{"user_id", "10001"}, {"pkcs10", base64(tampered)}}, "证书请求的签名不符"},
      {{{"pkcs10", customer.request}}, "缺少客户号"},
  };
  // Each form is copied because the cases are const and the function number is inserted into it.
  for (auto [form, errorInfo] : cases) {
    SCOPED_TRACE(errorInfo);
    form.insert(form.begin(), {"funcNo", "501560"});
    Json answer = call(form);
    EXPECT_EQ(answer["error_no"], "-501560");
    EXPECT_EQ(answer["error_info"], errorInfo);
    EXPECT_TRUE(answer["results"].empty());
  }
}

}  // namespace cert_authority_servlet_test
