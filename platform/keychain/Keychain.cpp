/*
 * Keeps key items in one JSON file, with their bytes written as hex because JSON text cannot carry
 * arbitrary bytes. An operation takes the process-wide lock, loads the whole file into a Store,
 * searches or changes it there, and saves the whole Store back only if something changed. Nothing
 * is cached between calls, so the file is the only shared state. The lock must span load to save,
 * or one thread's change would overwrite another's.
 */
#include "platform/keychain/Keychain.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"

namespace pf {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// One lock for every keychain file: a change is read, modified and written
// whole, and key generation runs on background queues.
std::mutex& fileMutex() {
  // Built at the first call, which C++ makes thread-safe. It is not recursive: code holding it
  // must not call a public method that locks it again.
  static std::mutex m;
  return m;
}

// Two lower-case digits a byte, high half first: 0xAF gives "af". The loop variable is unsigned
// because a negative char would index before the table.
std::string toHex(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Reverses toHex: "3f" gives 3 << 4 | 15 = 63. An odd length or any character outside 0-9 and a-f,
// capitals included, gives nullopt; empty text gives an empty string.
std::optional<std::string> fromHex(std::string_view hex) {
  auto value = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string out;
  out.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = value(hex[i]), lo = value(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi << 4 | lo);
  }
  return out;
}

// The file's contents in memory, in the file's order. Each operation fills its own.
struct Store {
  std::vector<KeychainItem> items;
};

// Reads the file; a missing file is an empty keychain.
KeychainStatus load(const std::string& path, Store* store) {
  store->items.clear();
  if (!files::exists(path)) return KeychainStatus::success;
  auto text = files::read(path);
  if (!text) return KeychainStatus::io;
  // Malformed JSON, a missing key and a value of the wrong type all throw from the library; bad
  // hex is thrown by hand so that it ends in the same handler.
  try {
    json doc = json::parse(*text);
    for (const auto& entry : doc.at("items")) {
      auto tag = fromHex(entry.at("tag").get<std::string>());
      auto data = fromHex(entry.at("data").get<std::string>());
      auto ref = fromHex(entry.at("ref").get<std::string>());
      if (!tag || !data || !ref) throw std::runtime_error("bad hex");
      store->items.push_back({*tag, *data, *ref});
    }
  } catch (const std::exception& e) {
    log(format("Keychain %s is damaged: %s", path.c_str(), e.what()));
    // Drops the items read before the bad one, so a caller never works on half a keychain.
    store->items.clear();
    return KeychainStatus::decode;
  }
  return KeychainStatus::success;
}

KeychainStatus save(const std::string& path, const Store& store) {
  json items = json::array();
  for (const auto& item : store.items) {
    items.push_back(
        {{"tag", toHex(item.applicationTag)}, {"data", toHex(item.data)}, {"ref", toHex(item.persistentRef)}});
  }
  fs::path target(path);
  std::error_code ec;
  // A bare file name has no parent, so the folder steps are skipped. Otherwise the parent's mode
  // is replaced with 0700 whatever it was, so the path should name a folder meant for the
  // keychain.
  if (target.has_parent_path()) {
    if (!files::makeDirs(target.parent_path().string())) return KeychainStatus::io;
    // The folder is the owner's alone, so the file is never readable by
    // others, not even between the atomic rename and the chmod below.
    fs::permissions(target.parent_path(), fs::perms::owner_all, fs::perm_options::replace, ec);
    if (ec) return KeychainStatus::io;
  }
  if (!files::atomicWrite(path, json{{"items", items}}.dump())) return KeychainStatus::io;
  // Needed after every write: the rename puts a new file in place, without the mode set on the
  // earlier one.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
  return ec ? KeychainStatus::io : KeychainStatus::success;
}

// The pointer leads into store.items, so it is good only until that vector changes or the store
// goes out of scope. Tags compare by length and bytes, zero bytes included.
const KeychainItem* findTag(const Store& store, std::string_view tag) {
  for (const auto& item : store.items) {
    if (item.applicationTag == tag) return &item;
  }
  return nullptr;
}

// Normally 16 raw random bytes, not printable text; they become 32 hex digits in the file.
std::string newPersistentRef() {
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) {
    // The reference only has to be unique within the file.
    static std::atomic<uint64_t> counter{0};
    return "ref" + std::to_string(++counter);
  }
  return std::string(reinterpret_cast<char*>(bytes), sizeof bytes);
}

struct PkeyFree {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};

// Encodes in two passes: with a null target the encoder only returns the length, then it writes
// into a buffer of that size. The encoder moves p past what it wrote, so p is a separate pointer.
// Zero, a negative length or differing lengths count as failure.
template <class Encode>
std::optional<std::string> der(EVP_PKEY* key, Encode encode) {
  int n = encode(key, nullptr);
  if (n <= 0) return std::nullopt;
  std::string out(static_cast<size_t>(n), '\0');
  auto* p = reinterpret_cast<unsigned char*>(out.data());
  if (encode(key, &p) != n) return std::nullopt;
  return out;
}

}  // namespace

// Only works out the path; the folder and file are made by the first save.
Keychain Keychain::defaultKeychain() {
  return Keychain(files::join(files::join(Folders::library(), "Keychains"), "keychain.json"));
}

Keychain::Keychain(std::string path) : path_(std::move(path)) {}

KeychainStatus Keychain::add(std::string_view tag, std::string_view data, std::string* persistentRef) {
  if (tag.empty() || data.empty()) return KeychainStatus::param;
  std::lock_guard lock(fileMutex());
  Store store;
  if (auto st = load(path_, &store); st != KeychainStatus::success) return st;
  if (findTag(store, tag)) return KeychainStatus::duplicateItem;
  KeychainItem item{std::string(tag), std::string(data), newPersistentRef()};
  store.items.push_back(item);
  if (auto st = save(path_, store); st != KeychainStatus::success) return st;
  // Handed out only once the item is on disk; on failure the caller's string stays as it was.
  if (persistentRef) *persistentRef = item.persistentRef;
  return KeychainStatus::success;
}

KeychainStatus Keychain::remove(std::string_view tag) {
  std::lock_guard lock(fileMutex());
  Store store;
  if (auto st = load(path_, &store); st != KeychainStatus::success) return st;
  auto removed = std::erase_if(store.items, [&](const KeychainItem& item) { return item.applicationTag == tag; });
  // Nothing matched, so the file is not rewritten.
  if (removed == 0) return KeychainStatus::itemNotFound;
  return save(path_, store);
}

KeychainStatus Keychain::find(std::string_view tag, KeychainItem* item) const {
  std::lock_guard lock(fileMutex());
  Store store;
  if (auto st = load(path_, &store); st != KeychainStatus::success) return st;
  const KeychainItem* found = findTag(store, tag);
  if (!found) return KeychainStatus::itemNotFound;
  // A null item turns the call into a plain test for the tag, as generateRSAKeyPair uses it.
  if (item) *item = *found;
  return KeychainStatus::success;
}

KeychainStatus Keychain::findByPersistentRef(std::string_view ref, KeychainItem* item) const {
  if (ref.empty()) return KeychainStatus::param;
  std::lock_guard lock(fileMutex());
  Store store;
  if (auto st = load(path_, &store); st != KeychainStatus::success) return st;
  for (const auto& candidate : store.items) {
    if (candidate.persistentRef == ref) {
      if (item) *item = candidate;
      return KeychainStatus::success;
    }
  }
  return KeychainStatus::itemNotFound;
}

// Checks the arguments and tags, generates without holding the lock so that other keychain calls
// need not wait, then locks, checks the tags again and stores both keys.
KeychainStatus Keychain::generateRSAKeyPair(int bits, std::string_view privateTag, std::string_view publicTag,
                                            KeyPair* pair) {
  // Equal tags would put two items under one tag, which add never allows.
  if (bits <= 0 || privateTag.empty() || publicTag.empty() || privateTag == publicTag) return KeychainStatus::param;
  // Generation is slow: refuse taken tags first (and again under the lock).
  for (auto tag : {privateTag, publicTag}) {
    // Here itemNotFound is the good answer. success means the tag is taken and becomes
    // duplicateItem; io and decode pass through unchanged.
    if (auto st = find(tag, nullptr); st != KeychainStatus::itemNotFound) {
      return st == KeychainStatus::success ? KeychainStatus::duplicateItem : st;
    }
  }
  std::unique_ptr<EVP_PKEY, PkeyFree> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(bits)));
  if (!key) return KeychainStatus::internalComponent;
  auto publicDer = der(key.get(), [](EVP_PKEY* k, unsigned char** p) { return i2d_PublicKey(k, p); });
  auto privateDer = der(key.get(), [](EVP_PKEY* k, unsigned char** p) { return i2d_PrivateKey(k, p); });
  if (!publicDer || !privateDer) return KeychainStatus::internalComponent;

  // Loads afresh, since another thread may have taken a tag during generation. The find calls
  // above released the lock, so taking it here cannot deadlock.
  std::lock_guard lock(fileMutex());
  Store store;
  if (auto st = load(path_, &store); st != KeychainStatus::success) return st;
  if (findTag(store, privateTag) || findTag(store, publicTag)) return KeychainStatus::duplicateItem;
  KeychainItem privateItem{std::string(privateTag), *privateDer, newPersistentRef()};
  KeychainItem publicItem{std::string(publicTag), *publicDer, newPersistentRef()};
  store.items.push_back(privateItem);
  store.items.push_back(publicItem);
  // One save carries both items, which is what makes the pair all or nothing.
  if (auto st = save(path_, store); st != KeychainStatus::success) return st;
  // The order follows KeyPair's fields, public first; swapping them would still compile.
  if (pair) *pair = {publicItem, privateItem};
  return KeychainStatus::success;
}

// The load status is ignored: a file that cannot be read or parsed counts as 0, because load
// leaves the store empty.
size_t Keychain::count() const {
  std::lock_guard lock(fileMutex());
  Store store;
  load(path_, &store);
  return store.items.size();
}

}  // namespace pf
