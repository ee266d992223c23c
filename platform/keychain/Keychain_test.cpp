/*
 * Exercises the keychain through its public calls on real files under the library folder, checking
 * the stored items, the file modes and the status codes. Every case uses the default keychain, so
 * those that count items or expect no file need a library folder without one at their start. The
 * generated keys are also parsed back with OpenSSL to prove their encoding.
 */
#include "platform/keychain/Keychain.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"

namespace pf {
namespace keychain_test {

// The mask drops the file type bits and keeps the nine permission bits. A missing path gives -1,
// which equals no mode.
int modeOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 0777);
}

TEST(Keychain, ItemsByTagSurviveInAnOwnerOnlyFile) {
  Keychain keychain = Keychain::defaultKeychain();
  EXPECT_EQ(keychain.path(), Folders::library() + "/Keychains/keychain.json");

  // The length is given because the zero byte would otherwise end the literal after "tag": 3 + 1 +
  // 4 + 1 + 6 = 15 bytes. Zero and 0xff show that the hex coding keeps any byte.
  std::string tag("tag\0with\xff bytes", 15);
  std::string data("\x30\x82\x00\x01", 4);
  std::string ref;
  ASSERT_EQ(keychain.add(tag, data, &ref), KeychainStatus::success);
  EXPECT_FALSE(ref.empty());
  // The data differs, yet the tag alone decides what is a duplicate.
  EXPECT_EQ(keychain.add(tag, "other", nullptr), KeychainStatus::duplicateItem);
  ASSERT_EQ(keychain.add("second", "value", nullptr), KeychainStatus::success);

  // Checked after the second add, so the mode has held through a rewrite of an existing file.
  EXPECT_EQ(modeOf(keychain.path()), 0600);
  EXPECT_EQ(modeOf(Folders::library() + "/Keychains"), 0700);

  // A fresh object over the same file sees what the first one stored.
  Keychain again = Keychain::defaultKeychain();
  KeychainItem item;
  ASSERT_EQ(again.find(tag, &item), KeychainStatus::success);
  EXPECT_EQ(item.data, data);
  EXPECT_EQ(item.persistentRef, ref);
  KeychainItem byRef;
  ASSERT_EQ(again.findByPersistentRef(ref, &byRef), KeychainStatus::success);
  EXPECT_EQ(byRef.applicationTag, tag);
  EXPECT_EQ(again.findByPersistentRef("no such reference", nullptr), KeychainStatus::itemNotFound);
  EXPECT_EQ(again.find("missing", nullptr), KeychainStatus::itemNotFound);

  EXPECT_EQ(again.remove(tag), KeychainStatus::success);
  EXPECT_EQ(again.remove(tag), KeychainStatus::itemNotFound);
  // Only "second" is left, so remove took out the one item and kept the rest.
  EXPECT_EQ(again.count(), 1u);
  EXPECT_EQ(modeOf(keychain.path()), 0600);
}

TEST(Keychain, RefusesEmptyTagsAndData) {
  Keychain keychain = Keychain::defaultKeychain();
  EXPECT_EQ(keychain.add("", "data"), KeychainStatus::param);
  EXPECT_EQ(keychain.add("tag", ""), KeychainStatus::param);
  // The arguments are refused before anything is loaded or saved, so no file appears.
  EXPECT_FALSE(files::exists(keychain.path()));
}

TEST(Keychain, DamagedFileIsReportedAndLeftAsItIs) {
  Keychain keychain = Keychain::defaultKeychain();
  // The closing "]}" is missing, so parsing fails before the "zz", which is not hex either, is
  // looked at.
  ASSERT_TRUE(files::atomicWrite(keychain.path(), "{\"items\": [{\"tag\": \"zz\"}"));
  EXPECT_EQ(keychain.find("tag", nullptr), KeychainStatus::decode);
  EXPECT_EQ(keychain.add("tag", "data"), KeychainStatus::decode);
  EXPECT_EQ(keychain.remove("tag"), KeychainStatus::decode);
  // The same text as written above: neither add nor remove replaced the damaged file with a new,
  // empty keychain.
  EXPECT_EQ(files::read(keychain.path()), "{\"items\": [{\"tag\": \"zz\"}");
}

TEST(Keychain, GeneratesAPermanentPairUnderTwoTags) {
  Keychain keychain = Keychain::defaultKeychain();
  Keychain::KeyPair pair;
  ASSERT_EQ(keychain.generateRSAKeyPair(1024, "priv", "pub", &pair), KeychainStatus::success);
  // One item for each half of the pair.
  EXPECT_EQ(keychain.count(), 2u);

  KeychainItem stored;
  ASSERT_EQ(keychain.find("pub", &stored), KeychainStatus::success);
  EXPECT_EQ(stored.data, pair.publicKey.data);
  ASSERT_EQ(keychain.find("priv", &stored), KeychainStatus::success);
  EXPECT_EQ(stored.data, pair.privateKey.data);

  // PKCS#1 DER: the public bytes read as a public key, the private as a
  // private key of the same modulus size.
  const auto* p = reinterpret_cast<const unsigned char*>(pair.publicKey.data.data());
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pub(
      d2i_PublicKey(EVP_PKEY_RSA, nullptr, &p, static_cast<long>(pair.publicKey.data.size())), EVP_PKEY_free);
  // Set anew for the private key, because d2i_PublicKey moved p past the bytes it read.
  p = reinterpret_cast<const unsigned char*>(pair.privateKey.data.data());
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> priv(
      d2i_PrivateKey(EVP_PKEY_RSA, nullptr, &p, static_cast<long>(pair.privateKey.data.size())), EVP_PKEY_free);
  ASSERT_TRUE(pub && priv);
  EXPECT_EQ(EVP_PKEY_get_bits(pub.get()), 1024);
  // Compares the public parts, which the private key holds too; 1 means equal, so both halves come
  // from one generation.
  EXPECT_EQ(EVP_PKEY_eq(pub.get(), priv.get()), 1);

  // Taken tags store nothing.
  EXPECT_EQ(keychain.generateRSAKeyPair(1024, "other", "pub", nullptr), KeychainStatus::duplicateItem);
  // "other" was free and only "pub" was taken, so this shows that the private half is not stored
  // alone.
  EXPECT_EQ(keychain.find("other", nullptr), KeychainStatus::itemNotFound);
  EXPECT_EQ(keychain.count(), 2u);
}

}  // namespace keychain_test
}  // namespace pf
