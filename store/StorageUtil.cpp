/*
 * Puts a key check and failure logging in front of the standard user defaults and keeps no state
 * of its own. The setters return nothing, so a refused key or a failed write shows only in the
 * log. saveCustomObject and loadCustomObjectWithKey belong together: one stores JSON text as data,
 * the other parses it back.
 */
#include "store/StorageUtil.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

namespace {

// The operation's name goes into the log line, the only trace of a refused call.
bool usableKey(const std::string& key, const char* operation) {
  if (!key.empty()) return true;
  pf::log(pf::format("StorageUtil: %s without a key", operation));
  return false;
}

void reportWrite(bool written, const std::string& key) {
  if (!written) pf::log("StorageUtil: the store could not be written to disk after setting " + key);
}

}  // namespace

void StorageUtil::setItemWithKey(const std::string& key, nlohmann::json item) {
  if (!usableKey(key, "setItemWithKey")) return;
  reportWrite(pf::UserDefaults::standard().set(key, std::move(item)), key);
}

void StorageUtil::setBool(const std::string& key, bool value) {
  if (!usableKey(key, "setBool")) return;
  reportWrite(pf::UserDefaults::standard().setBool(key, value), key);
}

void StorageUtil::saveCustomObject(const std::string& key, const nlohmann::json& object) {
  if (!usableKey(key, "saveCustomObject")) return;
  // Text that is not UTF-8 is stored with replacement characters rather
  // than ending the process, as the defaults file itself is written.
  const std::string archived = object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  reportWrite(pf::UserDefaults::standard().setData(key, archived), key);
}

nlohmann::json StorageUtil::getItemByKey(const std::string& key) { return pf::UserDefaults::standard().object(key); }

bool StorageUtil::getBool(const std::string& key) { return pf::UserDefaults::standard().boolValue(key); }

nlohmann::json StorageUtil::loadCustomObjectWithKey(const std::string& key) {
  auto bytes = pf::UserDefaults::standard().data(key);
  // A value stored as something other than data, such as a plain string, also ends here.
  if (!bytes) return nullptr;
  nlohmann::json object = pf::parseJson(*bytes);
  // A failed parse shows as a discarded value, which must not reach the caller as if it were an
  // object.
  if (object.is_discarded()) {
    pf::log("StorageUtil: the data under " + key + " is not an archived object");
    return nullptr;
  }
  return object;
}

void StorageUtil::removeItem(const std::string& key) { pf::UserDefaults::standard().remove(key); }

void StorageUtil::clearAll() {}
