#include "web/cert/VXCertLib.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openssl/core_names.h>
#include <openssl/pem.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"
#include "web/cert/CertTestKit.h"

namespace vx_cert_lib_test {

using ::testing::HasSubstr;
using namespace certtest;
namespace files = pf::files;

class VXCertLibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousSink_ = pf::setLogSink([this](std::string_view line) { logs_.emplace_back(line); });
  }
  void TearDown() override { pf::setLogSink(previousSink_); }

  std::string folder(const std::string& user = "alice") { return files::join(pf::Folders::documents(), user); }
  std::string file(const std::string& name, const std::string& user = "alice") {
    return files::join(folder(user), name);
  }
  std::vector<std::string> certFiles(const std::string& user = "alice") {
    std::vector<std::string> names;
    for (const auto& name : files::list(folder(user))) {
      if (name.ends_with(".cer")) names.push_back(name);
    }
    return names;
  }
  // The user's private key, as a request would have left it.
  void giveKey(EVP_PKEY* key, const std::string& user = "alice") {
    ossl::Bio keyPem(BIO_new(BIO_s_mem()));
    ASSERT_EQ(PEM_write_bio_PrivateKey(keyPem.get(), key, nullptr, nullptr, 0, nullptr, nullptr), 1);
    ASSERT_TRUE(files::makeDirs(folder(user)));
    ASSERT_TRUE(files::atomicWrite(file("pri.key", user), ossl::memoryContents(keyPem.get())));
  }
  bool logged(const std::string& text) const {
    for (const auto& line : logs_) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  std::shared_ptr<VXCertLib> lib_ = VXCertLib::share();
  std::vector<std::string> logs_;
  pf::LogSink previousSink_;
};

ossl::X509Req readRequestDer(const std::string& der) {
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  return ossl::X509Req(d2i_X509_REQ(nullptr, &p, static_cast<long>(der.size())));
}

std::string attributeText(X509_REQ* req, int nid) {
  int index = X509_REQ_get_attr_by_NID(req, nid, -1);
  if (index < 0) return "<missing>";
  ASN1_TYPE* value = X509_ATTRIBUTE_get0_type(X509_REQ_get_attr(req, index), 0);
  if (!value || value->type != V_ASN1_PRINTABLESTRING) return "<not printable>";
  return std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(value->value.printablestring)),
                     static_cast<size_t>(ASN1_STRING_length(value->value.printablestring)));
}

// The file's permission bits in octal, "" when there is no file.
std::string permissions(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? pf::format("%o", static_cast<unsigned>(st.st_mode & 07777)) : "";
}

TEST_F(VXCertLibTest, RequestCarriesTheSubjectAttributesAndKeyAndVerifies) {
  ASSERT_TRUE(files::atomicWrite(file("cert00.cer"), "old certificate"));
  ASSERT_TRUE(files::atomicWrite(file("pri.key"), "old key"));
  ASSERT_TRUE(files::atomicWrite(file("notes.txt"), "kept"));

  // No umask: the modes are the component's own.
  const mode_t previousMask = ::umask(0);
  std::string pkcs10;
  const int32_t code = lib_->createPKCS10(pkcs10, "908172", "alice");
  ::umask(previousMask);
  ASSERT_EQ(code, VXCertLib::kCreateOK);
  EXPECT_FALSE(files::exists(file("cert00.cer")));
  // The unencrypted key is for the owner alone; the request is public.
  EXPECT_EQ(permissions(file("pri.key")), "600");
  EXPECT_EQ(permissions(file("client.csr")), "644");
  EXPECT_EQ(files::read(file("notes.txt")), "kept");

  // The output is the PEM body alone: no marker lines, no white space.
  EXPECT_EQ(pkcs10.find_first_of(" \r\n\t-"), std::string::npos);
  auto csrPem = files::read(file("client.csr"));
  ASSERT_TRUE(csrPem);
  EXPECT_EQ(VXCertLib::removeNewLine(*csrPem),
            "-----BEGINCERTIFICATEREQUEST-----" + pkcs10 + "-----ENDCERTIFICATEREQUEST-----");

  ossl::X509Req req = readRequestDer(unbase64(pkcs10));
  ASSERT_TRUE(req);
  X509_NAME* subject = X509_REQ_get_subject_name(req.get());
  ASSERT_EQ(X509_NAME_entry_count(subject), 2);
  // Both entries in one set: a single multi-valued name.
  EXPECT_EQ(X509_NAME_ENTRY_set(X509_NAME_get_entry(subject, 0)), 0);
  EXPECT_EQ(X509_NAME_ENTRY_set(X509_NAME_get_entry(subject, 1)), 0);
  // (DER sorts the members of a set: the country comes first.)
  std::map<int, std::string> values;
  for (int i = 0; i < 2; ++i) {
    X509_NAME_ENTRY* entry = X509_NAME_get_entry(subject, i);
    ASN1_STRING* value = X509_NAME_ENTRY_get_data(entry);
    EXPECT_EQ(ASN1_STRING_type(value), V_ASN1_PRINTABLESTRING);
    values[OBJ_obj2nid(X509_NAME_ENTRY_get_object(entry))] =
        std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(value)), ASN1_STRING_length(value));
  }
  EXPECT_EQ(values, (std::map<int, std::string>{{NID_commonName, "openssl"}, {NID_countryName, "bj"}}));
  EXPECT_EQ(attributeText(req.get(), NID_organizationName), "test");
  EXPECT_EQ(attributeText(req.get(), NID_organizationalUnitName), "ttt");
  EXPECT_EQ(X509_REQ_get_signature_nid(req.get()), NID_sha1WithRSAEncryption);
  ossl::Extensions extensions(X509_REQ_get_extensions(req.get()));
  ASSERT_TRUE(extensions);
  EXPECT_EQ(sk_X509_EXTENSION_num(extensions.get()), 0);

  EVP_PKEY* requestKey = X509_REQ_get0_pubkey(req.get());
  ASSERT_TRUE(requestKey);
  EXPECT_TRUE(EVP_PKEY_is_a(requestKey, "RSA"));
  EXPECT_EQ(EVP_PKEY_get_bits(requestKey), 1024);
  BIGNUM* exponent = nullptr;
  ASSERT_EQ(EVP_PKEY_get_bn_param(requestKey, OSSL_PKEY_PARAM_RSA_E, &exponent), 1);
  std::unique_ptr<BIGNUM, ossl::Deleter<&BN_free>> ownedExponent(exponent);
  EXPECT_EQ(BN_get_word(exponent), 65537u);

  // The key: unencrypted PKCS#8, the private half of the request's key.
  auto keyPem = files::read(file("pri.key"));
  ASSERT_TRUE(keyPem);
  EXPECT_TRUE(keyPem->starts_with("-----BEGIN PRIVATE KEY-----\n"));
  auto keyBio = ossl::memoryReader(*keyPem);
  ossl::Pkey key(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
  ASSERT_TRUE(key);
  EXPECT_EQ(EVP_PKEY_eq(key.get(), requestKey), 1);

  auto verify = run("openssl req -verify -noout -in '" + file("client.csr") + "'");
  EXPECT_EQ(verify.status, 0) << verify.output;
  EXPECT_THAT(verify.output, HasSubstr("verify OK"));
  auto text = run("openssl req -noout -text -in '" + file("client.csr") + "'");
  EXPECT_THAT(text.output, HasSubstr("Subject: C = bj + CN = openssl"));
  EXPECT_THAT(text.output, HasSubstr("sha1WithRSAEncryption"));
  EXPECT_THAT(text.output, HasSubstr("organizationName         :test"));
  EXPECT_THAT(text.output, HasSubstr("organizationalUnitName   :ttt"));
  EXPECT_THAT(text.output, HasSubstr("Requested Extensions:"));

  // A second request replaces the first one.
  std::string second;
  ASSERT_EQ(lib_->createPKCS10(second, "908172", "alice"), VXCertLib::kCreateOK);
  EXPECT_NE(second, pkcs10);
}

TEST_F(VXCertLibTest, RequestFilesThatCannotBeOpenedEndAsUnreadable) {
  // The user's folder cannot be made: a file stands in its place.
  ASSERT_TRUE(files::atomicWrite(folder("bob"), "a file"));
  std::string pkcs10 = "unchanged";
  EXPECT_EQ(lib_->createPKCS10(pkcs10, "908172", "bob"), VXCertLib::kCreateReadBackFailed);
  EXPECT_TRUE(logged("Create File Error"));

  // A folder holds the name of the request or of the key. What blocked the
  // file stays; the other file is not left behind, nor is an old certificate.
  const std::string isDirectory = pf::format("error code = %s (%d)", std::strerror(EISDIR), EISDIR);
  for (const char* blocked : {"client.csr", "pri.key"}) {
    SCOPED_TRACE(blocked);
    logs_.clear();
    ASSERT_TRUE(files::atomicWrite(file(std::string(blocked) + "/kept"), "x"));
    ASSERT_TRUE(files::atomicWrite(file("cert00.cer"), "old certificate"));
    EXPECT_EQ(lib_->createPKCS10(pkcs10, "908172", "alice"), VXCertLib::kCreateReadBackFailed);
    EXPECT_TRUE(logged(isDirectory));
    EXPECT_TRUE(logged("Create File Error"));
    EXPECT_FALSE(logged("Save Cert or Key File Error"));
    EXPECT_EQ(files::list(folder()), (std::vector<std::string>{blocked}));
    EXPECT_TRUE(files::exists(file(std::string(blocked) + "/kept")));
    EXPECT_EQ(pkcs10, "unchanged");
    ASSERT_TRUE(files::remove(file(blocked)));
  }
}

TEST_F(VXCertLibTest, RequestFilesThatCannotBeWrittenAreNotKept) {
  // The files open, but the file size limit stops the writing: first of the
  // request (about 600 bytes), then of the key alone (about 900 bytes). The
  // limit is set in a child process so that it binds nothing else.
  struct Case {
    const char* name;
    rlim_t limit;
  };
  for (const Case& c : {Case{"request", 64}, Case{"key", 800}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(files::atomicWrite(file("cert00.cer"), "old certificate"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{c.limit, c.limit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(100);
      std::string pkcs10 = "unchanged";
      const int32_t code = lib_->createPKCS10(pkcs10, "908172", "alice");
      const bool told = logged("Save Cert or Key File Error") && !logged("Create File Error");
      ::_exit(pkcs10 == "unchanged" && told ? code : 101);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), VXCertLib::kCreateSaveFailed);
    EXPECT_EQ(files::list(folder()), std::vector<std::string>{});
  }
}

TEST_F(VXCertLibTest, ImportWritesTheBundleAsAChainInOrder) {
  TestCA ca;
  ossl::Pkey key = makeKey();
  ossl::X509Ptr leaf = ca.leaf(key.get());
  // The bundle's order does not matter: the chain decides.
  std::string content = base64(bundle({ca.root.get(), leaf.get(), ca.intermediate.get()}));
  // Line breaks and blanks as a page may send them, in the content and the id.
  for (size_t i = 64; i < content.size(); i += 66) content.insert(i, "\r\n");
  giveKey(key.get());

  ASSERT_EQ(lib_->importCert(" " + content + "\n", " alice\n"), VXCertLib::kImportOK);
  EXPECT_EQ(certFiles(), (std::vector<std::string>{"cert00.cer", "cert01.cer", "cert02.cer"}));
  EXPECT_EQ(files::read(file("cert00.cer")), pem(leaf.get()));
  EXPECT_EQ(files::read(file("cert01.cer")), pem(ca.intermediate.get()));
  EXPECT_EQ(files::read(file("cert02.cer")), pem(ca.root.get()));
  EXPECT_TRUE(logged("verify cer OK"));
}

TEST_F(VXCertLibTest, ImportStoresAnExpiredCertificateAndReportsIt) {
  TestCA ca;
  ossl::Pkey key = makeKey();
  ossl::X509Ptr leaf = ca.leaf(key.get(), {-400L * 24 * 3600, -24L * 3600});
  giveKey(key.get());

  ASSERT_EQ(lib_->importCert(base64(bundle({leaf.get(), ca.intermediate.get(), ca.root.get()})), "alice"),
            VXCertLib::kImportOK);
  EXPECT_EQ(files::read(file("cert00.cer")), pem(leaf.get()));
  EXPECT_EQ(files::read(file("cert01.cer")), pem(ca.intermediate.get()));
  EXPECT_EQ(files::read(file("cert02.cer")), pem(ca.root.get()));
  EXPECT_TRUE(logged(pf::format("verify error= %d,", X509_V_ERR_CERT_HAS_EXPIRED)));
}

TEST_F(VXCertLibTest, ImportOfABrokenChainWritesNothingAndFails) {
  TestCA ca;
  TestCA otherCa("Other");
  ossl::Pkey key = makeKey();
  ossl::X509Ptr leaf = ca.leaf(key.get());

  // Missing intermediate, and another authority's root in place of the own one.
  EXPECT_EQ(lib_->importCert(base64(bundle({leaf.get(), ca.root.get()})), "alice"), VXCertLib::kImportNotStored);
  EXPECT_EQ(lib_->importCert(base64(bundle({leaf.get(), ca.intermediate.get(), otherCa.root.get()})), "alice"),
            VXCertLib::kImportNotStored);
  EXPECT_TRUE(certFiles().empty());
}

TEST_F(VXCertLibTest, ImportWithoutTheCertificatesKeyWritesNothingAndSaysSo) {
  TestCA ca;
  ossl::Pkey key = makeKey();
  ossl::X509Ptr leaf = ca.leaf(key.get());
  const std::string chain = base64(bundle({leaf.get(), ca.intermediate.get(), ca.root.get()}));
  const std::string single = base64(der(leaf.get()));
  ossl::Pkey otherKey = makeKey();
  struct Case {
    const char* name;
    EVP_PKEY* key;  // the user's key on file, none when null
    const std::string* content;
  };
  const Case cases[] = {
      {"no key, a bundle", nullptr, &chain},
      {"no key, one certificate", nullptr, &single},
      {"another pair's key, a bundle", otherKey.get(), &chain},
      {"another pair's key, one certificate", otherKey.get(), &single},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    files::remove(file("pri.key"));
    if (c.key) giveKey(c.key);
    EXPECT_EQ(lib_->importCert(*c.content, "alice"), VXCertLib::kImportNoKey);
    EXPECT_TRUE(certFiles().empty());
  }
  // A cleared user has no key: the certificate it had comes back no more.
  giveKey(key.get());
  ASSERT_EQ(lib_->importCert(chain, "alice"), VXCertLib::kImportOK);
  lib_->clearAllCer("alice");
  EXPECT_EQ(lib_->importCert(chain, "alice"), VXCertLib::kImportNoKey);
  EXPECT_TRUE(certFiles().empty());
}

TEST_F(VXCertLibTest, ImportOfOneCertificateWritesOnlyTheFirstFile) {
  TestCA ca;
  ossl::Pkey key = makeKey();
  ossl::X509Ptr leaf = ca.leaf(key.get());
  giveKey(key.get());

  ASSERT_EQ(lib_->importCert(base64(der(leaf.get())), "alice"), VXCertLib::kImportOK);
  EXPECT_EQ(certFiles(), std::vector<std::string>{"cert00.cer"});
  EXPECT_EQ(files::read(file("cert00.cer")), pem(leaf.get()));
  EXPECT_TRUE(logged("---get single Cert"));
}

TEST_F(VXCertLibTest, ImportOfWhatIsNoCertificateGivesItsCode) {
  TestCA ca;
  std::string good = bundle({ca.intermediate.get(), ca.root.get()});
  struct Case {
    const char* name;
    std::optional<std::string> content;
    int32_t code;
  };
  const Case cases[] = {
      {"missing", std::nullopt, VXCertLib::kImportNoContent},
      {"empty", "", VXCertLib::kImportNotCertificate},
      {"blank", " \r\n ", VXCertLib::kImportNotCertificate},
      {"not Base64", "@@@@%%%%", VXCertLib::kImportNotCertificate},
      {"not whole Base64 groups", "QUJD=", VXCertLib::kImportNotCertificate},
      {"Base64 of other bytes", base64("these bytes are no certificate"), VXCertLib::kImportNotCertificate},
      {"truncated bundle", base64(good.substr(0, good.size() / 2)), VXCertLib::kImportNotCertificate},
      {"truncated certificate", base64(der(ca.root.get()).substr(0, 100)), VXCertLib::kImportNotCertificate},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lib_->importCert(c.content, "alice"), c.code) << c.name;
  }
  EXPECT_TRUE(certFiles().empty());
}

TEST_F(VXCertLibTest, ImportOfAnUnsignedPkcs7DoesNotReuseAnEarlierBundle) {
  TestCA ca;
  giveKey(ca.intermediateKey.get());
  ASSERT_EQ(lib_->importCert(base64(bundle({ca.intermediate.get(), ca.root.get()})), "alice"), VXCertLib::kImportOK);

  ossl::Pkcs7 data(PKCS7_new());
  ASSERT_EQ(PKCS7_set_type(data.get(), NID_pkcs7_data), 1);
  ASN1_OCTET_STRING_set(data->d.data, reinterpret_cast<const unsigned char*>("payload"), 7);
  std::string der = ossl::toDer(data.get(), [](PKCS7* p, unsigned char** out) { return i2d_PKCS7(p, out); });
  ASSERT_FALSE(der.empty());

  EXPECT_EQ(lib_->importCert(base64(der), "bob"), VXCertLib::kImportNotCertificate);
  EXPECT_TRUE(certFiles("bob").empty());

  // A signed structure without certificates stores nothing either.
  EXPECT_EQ(lib_->importCert(base64(bundle({})), "bob"), VXCertLib::kImportNotStored);
  EXPECT_TRUE(certFiles("bob").empty());
}

TEST_F(VXCertLibTest, ImportsABundleLargerThan4096Bytes) {
  const std::string comment(1500, 'x');
  TestCA ca("Juyue Test", comment);
  ossl::Pkey key = makeKey();
  ossl::X509Ptr leaf = ca.leaf(key.get(), {}, comment);
  std::string bytes = bundle({leaf.get(), ca.intermediate.get(), ca.root.get()});
  ASSERT_GT(bytes.size(), 4096u);
  giveKey(key.get());

  ASSERT_EQ(lib_->importCert(base64(bytes), "alice"), VXCertLib::kImportOK);
  EXPECT_EQ(files::read(file("cert00.cer")), pem(leaf.get()));
  EXPECT_EQ(files::read(file("cert02.cer")), pem(ca.root.get()));
}

TEST_F(VXCertLibTest, DetachedSignatureVerifiesAndRepeats) {
  std::string pkcs10;
  ASSERT_EQ(lib_->createPKCS10(pkcs10, "908172", "alice"), VXCertLib::kCreateOK);
  ossl::X509Req req = readRequestDer(unbase64(pkcs10));
  ASSERT_TRUE(req);
  TestCA ca;
  ossl::X509Ptr leaf = ca.leaf(X509_REQ_get0_pubkey(req.get()));
  ASSERT_EQ(lib_->importCert(base64(bundle({leaf.get(), ca.intermediate.get(), ca.root.get()})), "alice"),
            VXCertLib::kImportOK);

  const std::string content = "委托买入 600000 100股 @ 10.50";
  auto signature = lib_->sign(content, 2, "alice");
  ASSERT_TRUE(signature);
  EXPECT_EQ(signature->find_first_of(" \r\n"), std::string::npos);
  EXPECT_EQ(lib_->sign(content, 2, "alice"), signature);
  EXPECT_NE(lib_->sign(content + ".", 2, "alice"), signature);

  // Detached, one SHA-1 signer without signed attributes, the certificate included.
  std::string der = unbase64(*signature);
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  ossl::Pkcs7 p7(d2i_PKCS7(nullptr, &p, static_cast<long>(der.size())));
  ASSERT_TRUE(p7);
  ASSERT_TRUE(PKCS7_type_is_signed(p7.get()));
  EXPECT_EQ(PKCS7_is_detached(p7.get()), 1);
  STACK_OF(PKCS7_SIGNER_INFO)* signers = PKCS7_get_signer_info(p7.get());
  ASSERT_EQ(sk_PKCS7_SIGNER_INFO_num(signers), 1);
  PKCS7_SIGNER_INFO* signer = sk_PKCS7_SIGNER_INFO_value(signers, 0);
  EXPECT_LE(sk_X509_ATTRIBUTE_num(signer->auth_attr), 0);
  EXPECT_EQ(OBJ_obj2nid(signer->digest_alg->algorithm), NID_sha1);
  ASSERT_EQ(sk_X509_num(p7->d.sign->cert), 1);
  EXPECT_EQ(X509_cmp(sk_X509_value(p7->d.sign->cert, 0), leaf.get()), 0);

  const std::string tmp = pf::Folders::tmp();
  ASSERT_TRUE(files::atomicWrite(files::join(tmp, "sig.der"), der));
  ASSERT_TRUE(files::atomicWrite(files::join(tmp, "content.txt"), content));
  ASSERT_TRUE(files::atomicWrite(files::join(tmp, "other.txt"), content + " "));
  ASSERT_TRUE(files::atomicWrite(files::join(tmp, "ca.pem"), pem(ca.intermediate.get()) + pem(ca.root.get())));
  const std::string verify = "openssl cms -verify -binary -inform DER -in '" + files::join(tmp, "sig.der") +
                             "' -CAfile '" + files::join(tmp, "ca.pem") + "' -out /dev/null -content ";
  auto good = run(verify + "'" + files::join(tmp, "content.txt") + "'");
  EXPECT_EQ(good.status, 0) << good.output;
  EXPECT_THAT(good.output, HasSubstr("Verification successful"));
  auto bad = run(verify + "'" + files::join(tmp, "other.txt") + "'");
  EXPECT_NE(bad.status, 0) << bad.output;
}

TEST_F(VXCertLibTest, SigningWithoutUsableFilesFailsExplicitly) {
  EXPECT_EQ(lib_->sign("text", 2, "alice"), std::nullopt);
  EXPECT_TRUE(logged("打开证书失败"));

  // A certificate but no key (removed after the install).
  TestCA ca;
  ossl::Pkey key = makeKey("RSA");
  ossl::X509Ptr leaf = ca.leaf(key.get());
  giveKey(key.get());
  ASSERT_EQ(lib_->importCert(base64(der(leaf.get())), "alice"), VXCertLib::kImportOK);
  ASSERT_TRUE(files::remove(file("pri.key")));
  EXPECT_EQ(lib_->sign("text", 2, "alice"), std::nullopt);
  EXPECT_TRUE(logged("Open pri.key failed"));

  // A key of another pair: a signature with it could never verify.
  ossl::Pkey otherKey = makeKey("RSA");
  ossl::Bio keyPem(BIO_new(BIO_s_mem()));
  ASSERT_EQ(PEM_write_bio_PrivateKey(keyPem.get(), otherKey.get(), nullptr, nullptr, 0, nullptr, nullptr), 1);
  ASSERT_TRUE(files::atomicWrite(file("pri.key"), ossl::memoryContents(keyPem.get())));
  EXPECT_EQ(lib_->sign("text", 2, "alice"), std::nullopt);
  EXPECT_TRUE(logged("-----X509_check_private_key err------"));

  // A damaged key, then a damaged certificate.
  ASSERT_TRUE(files::atomicWrite(file("pri.key"), "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n"));
  EXPECT_EQ(lib_->sign("text", 2, "alice"), std::nullopt);
  ASSERT_TRUE(files::atomicWrite(file("cert00.cer"), "not a certificate"));
  EXPECT_EQ(lib_->sign("text", 2, "alice"), std::nullopt);
  EXPECT_TRUE(logged("-----d2i_X509 err------"));
}

// What the state says is what signing does: a certificate counts as usable
// exactly when a signature can be made with it, however the files came to
// be as they are.
TEST_F(VXCertLibTest, TheCertificateIsUsableExactlyWhenItSigns) {
  TestCA ca;
  ossl::Pkey otherKey = makeKey("RSA");
  auto cutShort = [this](const char* name) {
    auto bytes = files::read(file(name));
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(files::atomicWrite(file(name), bytes->substr(0, bytes->size() / 2)));
  };
  // Read whole, such a file took all the memory there was and ended the
  // process.
  auto huge = [this](const char* name) {
    ASSERT_EQ(::truncate(file(name).c_str(), 2LL << 30), 0);  // 2 GB, sparse
  };
  auto endless = [this](const char* name) {
    ASSERT_TRUE(files::remove(file(name)));
    ASSERT_EQ(::symlink("/dev/zero", file(name).c_str()), 0);
  };
  struct Case {
    const char* name;
    std::function<void()> after;  // what happens to the files after the install
    bool usable;
  };
  const Case cases[] = {
      {"installed", [] {}, true},
      {"the issuers' files gone",
       [&] { ASSERT_TRUE(files::remove(file("cert01.cer")) && files::remove(file("cert02.cer"))); }, true},
      {"a second request",
       [&] {
         std::string pkcs10;
         ASSERT_EQ(lib_->createPKCS10(pkcs10, "908172", "alice"), VXCertLib::kCreateOK);
       },
       false},
      {"the certificate cut short", [&] { cutShort("cert00.cer"); }, false},
      {"the key cut short", [&] { cutShort("pri.key"); }, false},
      {"the key's body damaged",
       [&] {
         ASSERT_TRUE(
             files::atomicWrite(file("pri.key"), "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n"));
       },
       false},
      {"the key gone", [&] { ASSERT_TRUE(files::remove(file("pri.key"))); }, false},
      {"a key of another pair", [&] { giveKey(otherKey.get()); }, false},
      {"the certificate stretched to 2 GB", [&] { huge("cert00.cer"); }, false},
      {"the key stretched to 2 GB", [&] { huge("pri.key"); }, false},
      {"the certificate a link to /dev/zero", [&] { endless("cert00.cer"); }, false},
      {"the key a link to /dev/zero", [&] { endless("pri.key"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string pkcs10;
    ASSERT_EQ(lib_->createPKCS10(pkcs10, "908172", "alice"), VXCertLib::kCreateOK);
    ossl::X509Req req = readRequestDer(unbase64(pkcs10));
    ASSERT_TRUE(req);
    ossl::X509Ptr leaf = ca.leaf(X509_REQ_get0_pubkey(req.get()));
    ASSERT_EQ(lib_->importCert(base64(bundle({leaf.get(), ca.intermediate.get(), ca.root.get()})), "alice"),
              VXCertLib::kImportOK);
    c.after();
    EXPECT_EQ(lib_->hasUsableCertificate("alice"), c.usable);
    EXPECT_EQ(lib_->sign("协议", 2, "alice").has_value(), c.usable);
  }
  // Nobody's files, and a name that is no plain user id, are not usable.
  EXPECT_FALSE(lib_->hasUsableCertificate("nobody"));
  EXPECT_FALSE(lib_->hasUsableCertificate("../alice"));
}

TEST_F(VXCertLibTest, UnsafeUserIdsAreRefused) {
  const std::string home = pf::Folders::home();
  const std::string documents = pf::Folders::documents();
  ASSERT_TRUE(files::atomicWrite(files::join(home, "victim.cer"), "kept"));
  ASSERT_TRUE(files::atomicWrite(files::join(documents, "victim.key"), "kept"));
  ASSERT_TRUE(files::atomicWrite(files::join(home, "Library/victim.csr"), "kept"));

  TestCA ca;
  const std::string single = base64(der(ca.root.get()));
  const std::string ids[] = {
      "", ".", "..", "../Library", "../..", "a/b", "..\\x", std::string("a\x01", 2), std::string(256, 'a')};
  for (const auto& id : ids) {
    std::string pkcs10 = "unchanged";
    EXPECT_EQ(lib_->createPKCS10(pkcs10, "908172", id), VXCertLib::kCreateSaveFailed) << id;
    EXPECT_EQ(pkcs10, "unchanged");
    EXPECT_EQ(lib_->importCert(single, id), VXCertLib::kImportNotStored) << id;
    EXPECT_EQ(lib_->sign("text", 2, id), std::nullopt) << id;
    lib_->clearAllCer(id);
  }
  EXPECT_TRUE(files::exists(files::join(home, "victim.cer")));
  EXPECT_TRUE(files::exists(files::join(documents, "victim.key")));
  EXPECT_TRUE(files::exists(files::join(home, "Library/victim.csr")));
  EXPECT_EQ(files::list(documents), std::vector<std::string>{"victim.key"});
  EXPECT_FALSE(files::exists(files::join(home, "cert00.cer")));
  EXPECT_FALSE(files::exists(files::join(home, "Library/cert00.cer")));

  // Plain names with blanks, dots or CJK characters are fine.
  for (const std::string id : {"13800000000", "张三", "a.b", "..a", "user name"}) {
    EXPECT_TRUE(VXCertLib::isPlainUserID(id)) << id;
  }
}

TEST_F(VXCertLibTest, ClearAllCerKeepsOtherFiles) {
  for (const char* name :
       {"cert00.cer", "cert01.cer", "pri.key", "client.csr", "notes.txt", "photo.png", "UPPER.CER", "cer", "key.bak"}) {
    ASSERT_TRUE(files::atomicWrite(file(name), "x"));
  }
  ASSERT_TRUE(files::atomicWrite(file("inner.cer/data"), "x"));

  lib_->clearAllCer("alice");
  EXPECT_EQ(files::list(folder()),
            (std::vector<std::string>{"UPPER.CER", "cer", "inner.cer", "key.bak", "notes.txt", "photo.png"}));
  EXPECT_TRUE(files::exists(file("inner.cer/data")));
  lib_->clearAllCer("nobody");  // no folder: nothing happens
}

TEST(VXCertLib, RemoveNewLineRemovesEveryBlank) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {" a b\tc\r\nd\v\fe ", "abcde"},
      {"MII\xc2\xa0"
       "ab\xe2\x80\xa8"
       "cd\xe3\x80\x80"
       "e\xc2\x85",
       "MIIabcde"},
      {"中 文", "中文"},
      {"\xe2\x80 broken",
       "\xe2\x80"
       "broken"},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(VXCertLib::removeNewLine(input), expected) << input;
}

TEST(VXCertLib, BlowfishTextRoundTripKeepsPadBlanksAndRefusesBadInput) {
  std::string hex = VXCertLib::encodeWithBlowFish("证书abc", "cert-key");
  EXPECT_EQ(hex.size(), 32u);  // 9 bytes padded to two blocks
  EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_EQ(VXCertLib::decodeWithBlowFish(hex, "cert-key"), "证书abc       ");
  EXPECT_NE(VXCertLib::decodeWithBlowFish(hex, "other-key"), "证书abc       ");
  EXPECT_EQ(VXCertLib::encodeWithBlowFish("text", ""), "");
  EXPECT_EQ(VXCertLib::encodeWithBlowFish("text", std::string(57, 'k')), "");
  EXPECT_EQ(VXCertLib::decodeWithBlowFish(hex.substr(0, 24), "cert-key"), "");
}

TEST(VXCertLib, ShareGivesOneInstance) { EXPECT_EQ(VXCertLib::share(), VXCertLib::share()); }

}  // namespace vx_cert_lib_test
