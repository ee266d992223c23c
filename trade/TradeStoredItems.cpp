#include "trade/TradeStoredItems.h"

#include "store/StorageUtil.h"
#include "trade/BeanFields.h"

namespace {

// A stored text item; "" when it is missing or empty, or is not a value
// that reads as text.
std::string storedText(const char* key) {
  nlohmann::json item = StorageUtil::getItemByKey(key);
  if (item.is_object() || item.is_array() || item.is_binary()) return {};
  return beanText(item);
}

}  // namespace

std::optional<TradeLoginResults> TradeStoredItems::session() {
  return TradeLoginResults::initWithCoder(StorageUtil::loadCustomObjectWithKey(kUserInfo));
}

void TradeStoredItems::saveSession(const TradeLoginResults& session) {
  nlohmann::json coder = nlohmann::json::object();
  session.encodeWithCoder(coder);
  StorageUtil::saveCustomObject(kUserInfo, coder);
}

std::string TradeStoredItems::stationText() {
  // Only a missing item becomes the blank; one stored empty stays empty.
  if (StorageUtil::getItemByKey(kUDID).is_null()) return "2| | ";
  return "2| |" + storedText(kUDID);
}

std::string TradeStoredItems::jsessionid() { return storedText(kJsessionid); }
