/*
 * Exercises the key pair class against the platform's keychain and real OpenSSL keys. The tests
 * cover round trips in both key directions, refusal of malformed cipher text, replacement and
 * deletion of the stored pair, storing a foreign key, and the state before any generation. They
 * share the process-wide instance, which the fixture resets before and after each test; that reset
 * clears the keys in memory but not the keychain. Log lines are checked by swapping the log sink
 * for a while.
 */
#include "web/cert/RSA.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/keychain/Keychain.h"
#include "web/cert/CertTestKit.h"

namespace juyue {
namespace rsa_test {

// Each test is its own process: one generated pair per test keeps the
// (slow) key generation to a minimum.
class RSATest : public ::testing::Test {
 protected:
  void SetUp() override { rsa_->resetForTesting(); }
  void TearDown() override { rsa_->resetForTesting(); }

  // Generates through the asynchronous path and waits for the completion.
  void generate() {
    bool done = false;
    std::thread::id completionThread;
    rsa_->generateKeyPairRSACompleteBlock([&] {
      done = true;
      completionThread = std::this_thread::get_id();
    });
    // The completion is posted to the main run loop, so this thread has to run that loop or `done`
    // would never change. A failed ASSERT leaves only this helper, so the tests check for a key or
    // its bytes themselves.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return done; }, 120));
    EXPECT_EQ(completionThread, std::this_thread::get_id());
  }

  std::shared_ptr<RSA> rsa_ = RSA::shareInstance();
};

TEST_F(RSATest, EncryptsInChunksAndDecryptsEveryBlock) {
  generate();
  ASSERT_TRUE(rsa_->getPublicKeyRef());
  EXPECT_EQ(EVP_PKEY_get_bits(rsa_->getPublicKeyRef().get()), 2024);
  EXPECT_EQ(EVP_PKEY_get_size(rsa_->getPublicKeyRef().get()), 253);

  std::string plain(300, '\0');
  // The values wrap at 256 and so include zero bytes and bytes above 127, which would show up any
  // handling of the data as text.
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<char>(i * 7);

  // 300 bytes: chunks of 242, two blocks of 253.
  auto cipher = rsa_->RSA_EncryptUsingPublicKeyWithData(plain);
  ASSERT_TRUE(cipher);
  EXPECT_EQ(cipher->size(), 506u);
  EXPECT_EQ(rsa_->RSA_DecryptUsingPrivateKeyWithData(*cipher), plain);

  // Exactly one chunk, the other way round.
  const std::string chunk = plain.substr(0, 242);
  auto signedBlock = rsa_->RSA_EncryptUsingPrivateKeyWithData(chunk);
  ASSERT_TRUE(signedBlock);
  EXPECT_EQ(signedBlock->size(), 253u);
  EXPECT_EQ(rsa_->RSA_DecryptUsingPublicKeyWithData(*signedBlock), chunk);
  auto twoBlocks = rsa_->RSA_EncryptUsingPrivateKeyWithData(plain);
  ASSERT_TRUE(twoBlocks);
  EXPECT_EQ(rsa_->RSA_DecryptUsingPublicKeyWithData(*twoBlocks), plain);

  // Empty text encrypts to no blocks at all, while decrypting empty input is refused below.
  EXPECT_EQ(rsa_->RSA_EncryptUsingPublicKeyWithData(""), "");

  // Input that is not whole good blocks is refused, never read past or
  // half decrypted.
  std::string damaged = *cipher;
  // Byte 300 lies in the second block (253 to 505), so the first block still decrypts and the call
  // must nevertheless return nothing.
  damaged[300] ^= 0x55;
  const std::pair<const char*, std::string> refused[] = {
      {"empty", std::string()},
      {"shorter than a block", cipher->substr(0, 100)},
      {"a block and a bit", cipher->substr(0, 254)},
      {"a block short of a byte", cipher->substr(0, 505)},
      {"second block damaged", damaged},
      {"zeros", std::string(253, '\0')},
  };
  // Each input goes through both directions, as the private and the public key take different
  // OpenSSL calls.
  for (const auto& [name, input] : refused) {
    EXPECT_EQ(rsa_->RSA_DecryptUsingPrivateKeyWithData(input), std::nullopt) << name;
    EXPECT_EQ(rsa_->RSA_DecryptUsingPublicKeyWithData(input), std::nullopt) << name;
  }
}

TEST_F(RSATest, GeneratingAgainReplacesTheStoredPair) {
  generate();
  auto firstPublic = rsa_->publicKeyBits();
  ASSERT_TRUE(firstPublic);
  rsa_->generateKeyPairRSA();
  auto keychain = pf::Keychain::defaultKeychain();
  // One item for each of the two tags: the second generation has removed the first pair.
  EXPECT_EQ(keychain.count(), 2u);
  auto secondPublic = rsa_->publicKeyBits();
  ASSERT_TRUE(secondPublic);
  EXPECT_NE(secondPublic, firstPublic);
  auto cipher = rsa_->RSA_EncryptUsingPublicKeyWithData("hello");
  ASSERT_TRUE(cipher);

  // A new run: no keys of a generation, the stored pair is found by tag.
  rsa_->resetForTesting();
  // The matching private key is still stored, but decryption uses only a key of the last
  // generation and so refuses.
  EXPECT_EQ(rsa_->RSA_DecryptUsingPrivateKeyWithData(*cipher), std::nullopt);
  SecKeyRef publicKey = rsa_->getPublicKeyRef();
  SecKeyRef privateKey = rsa_->getPrivateKeyRef();
  ASSERT_TRUE(publicKey && privateKey);
  // EVP_PKEY_eq compares the public parts, so 1 shows that the two stored halves belong together.
  EXPECT_EQ(EVP_PKEY_eq(publicKey.get(), privateKey.get()), 1);
  EXPECT_EQ(ossl::toDer(publicKey.get(), [](EVP_PKEY* k, unsigned char** out) { return i2d_PublicKey(k, out); }),
            *secondPublic);

  std::vector<std::string> logs;
  auto previous = pf::setLogSink([&](std::string_view line) { logs.emplace_back(line); });
  rsa_->deleteAsymmetricKeys();
  EXPECT_EQ(keychain.count(), 0u);
  EXPECT_FALSE(rsa_->getPublicKeyRef());
  EXPECT_EQ(rsa_->privateKeyBits(), std::nullopt);
  rsa_->deleteAsymmetricKeys();  // nothing to delete is no error
  pf::setLogSink(previous);
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(logs.empty()) << logs.front();
}

TEST_F(RSATest, PutKeyStoresOnceAndFindsByPersistentReference) {
  std::vector<std::string> logs;
  auto previous = pf::setLogSink([&](std::string_view line) { logs.emplace_back(line); });
  ossl::Pkey key = certtest::makeKey("RSA");
  // Only the public half is encoded, so the stored bytes take the second parsing attempt, the one
  // for public keys.
  std::string bits = ossl::toDer(key.get(), [](EVP_PKEY* k, unsigned char** out) { return i2d_PublicKey(k, out); });

  SecKeyRef stored = rsa_->putKey(bits, "server-key");
  ASSERT_TRUE(stored);
  EXPECT_EQ(EVP_PKEY_eq(stored.get(), key.get()), 1);
  // The taken identifier logs two lines, the duplicate and then the empty reference; the direct
  // call below adds the third.
  EXPECT_FALSE(rsa_->putKey(bits, "server-key"));
  EXPECT_FALSE(rsa_->getKeyRefWithPersistentKeyRef(""));
  pf::setLogSink(previous);
  EXPECT_EQ(logs,
            (std::vector<std::string>{"Key server-key already exists in the KeyStore, OSStatus = -25299.",
                                      "persistentRef object cannot be NULL.", "persistentRef object cannot be NULL."}));

  pf::KeychainItem item;
  ASSERT_EQ(pf::Keychain::defaultKeychain().find("server-key", &item), pf::KeychainStatus::success);
  SecKeyRef again = rsa_->getKeyRefWithPersistentKeyRef(item.persistentRef);
  ASSERT_TRUE(again);
  EXPECT_EQ(EVP_PKEY_eq(again.get(), key.get()), 1);
}

TEST_F(RSATest, WithoutAGenerationThereIsNothingToEncryptWith) {
  EXPECT_EQ(rsa_->RSA_EncryptUsingPublicKeyWithData("hello"), std::nullopt);
  // 253 bytes are exactly one block, so the missing key is what causes the refusal and not the
  // length.
  EXPECT_EQ(rsa_->RSA_DecryptUsingPrivateKeyWithData(std::string(253, 'x')), std::nullopt);
  EXPECT_FALSE(rsa_->getPublicKeyRef());
  EXPECT_EQ(rsa_->publicKeyBits(), std::nullopt);
}

}  // namespace rsa_test
}  // namespace juyue
