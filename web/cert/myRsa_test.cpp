/*
 * Checks the encryption round trip, the length limit and the failures of init(). The fixture
 * redirects the bundle folder and captures log lines, so its tests supply their own certificate
 * and can assert on the last message. The final test does without the fixture and reads the
 * certificate in the real bundle.
 */
#include "web/cert/myRsa.h"

#include <gtest/gtest.h>
#include <openssl/rsa.h>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"
#include "web/cert/CertTestKit.h"

namespace juyue {
namespace my_rsa_test {

namespace files = pf::files;

// Points the bundle at a folder of the test's own.
class MyRsaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bundle_ = pf::Folders::bundle();
    pf::Folders::setBundle(files::join(pf::Folders::tmp(), "bundle"));
    previousSink_ = pf::setLogSink([this](std::string_view line) { logs_.emplace_back(line); });
  }
  // The sink captures this fixture, so it has to be replaced before the fixture is destroyed; the
  // bundle folder is global and would otherwise carry over to later tests.
  void TearDown() override {
    pf::setLogSink(previousSink_);
    pf::Folders::setBundle(bundle_);
  }
  // A failed ASSERT here leaves only this helper, and the calling test runs on.
  void putCertificate(const std::string& bytes) {
    ASSERT_TRUE(files::atomicWrite(pf::Folders::bundlePath("public_key.der"), bytes));
  }

  std::string bundle_;
  pf::LogSink previousSink_;
  std::vector<std::string> logs_;
};

TEST_F(MyRsaTest, EncryptsUpToMaxPlainLenInOneBlock) {
  ossl::Pkey key = certtest::makeKey("RSA");
  ossl::X509Ptr cert = certtest::issue(key.get(), "encryption key", nullptr, nullptr, false);
  putCertificate(certtest::der(cert.get()));

  auto rsa = myRsa::init();
  ASSERT_TRUE(rsa);
  ASSERT_EQ(rsa->maxPlainLen(), 116);

  // Exactly at the limit: 116 bytes go in, one 128-byte block comes out, and the private key
  // recovers the same text.
  const std::string longest(116, 'p');
  auto cipher = rsa->encryptWithString(longest);
  ASSERT_TRUE(cipher);
  ASSERT_EQ(cipher->size(), 128u);
  ossl::PkeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
  ASSERT_EQ(EVP_PKEY_decrypt_init(ctx.get()), 1);
  ASSERT_EQ(EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING), 1);
  std::string plain(128, '\0');
  // Holds the buffer's capacity going in and the length of the recovered text coming out.
  size_t length = plain.size();
  ASSERT_EQ(EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &length,
                             reinterpret_cast<const unsigned char*>(cipher->data()), cipher->size()),
            1);
  plain.resize(length);
  EXPECT_EQ(plain, longest);

  EXPECT_EQ(rsa->encryptWithString(longest + "p"), std::nullopt);
  EXPECT_EQ(logs_.back(), "content(117) is too long, must < 116");
  // Empty input is accepted and still fills a whole block.
  EXPECT_EQ(rsa->encryptWithData("")->size(), 128u);
}

TEST_F(MyRsaTest, RefusesAMissingOrUnreadableCertificate) {
  // Nothing has been written yet, so this depends on the test bundle starting without
  // public_key.der.
  EXPECT_FALSE(myRsa::init());
  EXPECT_EQ(logs_.back(), "Can not find pub.der");
  putCertificate("not a certificate");
  EXPECT_FALSE(myRsa::init());
  EXPECT_EQ(logs_.back(), "Can not read certificate from pub.der");
}

TEST(MyRsa, TheBundleShipsA1024BitCertificate) {
  auto rsa = myRsa::init();
  ASSERT_TRUE(rsa);
  EXPECT_EQ(rsa->maxPlainLen(), 116);
  auto cipher = rsa->encryptWithString("123456");
  ASSERT_TRUE(cipher);
  EXPECT_EQ(cipher->size(), 128u);
}

}  // namespace my_rsa_test
}  // namespace juyue
