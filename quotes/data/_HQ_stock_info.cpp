/*
 * Turns stock beans into a JSON array of objects and back. On the way out dataFromArray() has
 * encodeWithCoder() fill one object per bean; on the way in arrayFromData() hands each parsed
 * object to initWithCoder(), which reads it through the two tolerant helpers. The key strings are
 * the only link between the two directions, so a key changed on one side must change on the other.
 */
#include "quotes/data/_HQ_stock_info.h"

#include <cfloat>
#include <cmath>

#include "platform/foundation/Json.h"
#include "store/NSMutableDictionaryDataRow.h"

using Json = nlohmann::json;

namespace {

// A number of the archive through its float value; anything else reads 0.
float archivedFloat(const Json& coder, const char* key) {
  auto it = coder.find(key);
  if (it == coder.end()) return 0;
  if (it->is_number()) {
    double value = it->get<double>();
    // Narrowing a double outside float range is undefined, so 1e300 reads 0 here; infinity and NaN
    // fail the comparison too.
    return std::fabs(value) <= FLT_MAX ? static_cast<float>(value) : 0.0f;
  }
  if (it->is_string()) return NSMutableDictionaryDataRow::floatValue(it->get_ref<const std::string&>());
  return 0;
}

// Text is not converted: a number stored under a text key gives a null Json, just as a missing key
// does.
Json archivedText(const Json& coder, const char* key) {
  auto it = coder.find(key);
  return it != coder.end() && it->is_string() ? *it : Json();
}

}  // namespace

void _HQ_stock_info::encodeWithCoder(Json& coder) const {
  // Other keys of an existing object stay, including an old number whose new value is NaN, so
  // start from a fresh object when that matters.
  if (!coder.is_object()) coder = Json::object();
  coder["stkCode"] = stkCode();
  coder["stkName"] = stkName();
  coder["market"] = market();
  // A value the quote did not have (NaN) is left out, not archived as a number.
  auto number = [&coder](const char* key, float value) {
    if (!std::isnan(value)) coder[key] = value;
  };
  number("change", change());
  number("changePer", changePer());
  number("curPri", curPri());
  number("highPri", highPri());
  number("lowPri", lowPri());
  number("startPri", startPri());
  number("lastEndPri", lastEndPri());
  number("totalCount", totalCount());
  number("totalPri", totalPri());
  coder["type"] = type();
  number("totalMarketCap", totalMarketCap());
}

std::shared_ptr<_HQ_stock_info> _HQ_stock_info::initWithCoder(const Json& coder) {
  auto bean = std::make_shared<_HQ_stock_info>();
  const Json& keyed = coder.is_object() ? coder : Json::object();
  // The second argument is the bean's own lower-case field name, which differs from the archive
  // key; keep both spellings.
  bean->setString(archivedText(keyed, "stkCode"), "stkcode");
  bean->setString(archivedText(keyed, "stkName"), "stkname");
  bean->setString(archivedText(keyed, "market"), "market");
  bean->setChange(archivedFloat(keyed, "change"));
  bean->setChangePer(archivedFloat(keyed, "changePer"));
  bean->setCurPri(archivedFloat(keyed, "curPri"));
  bean->setHighPri(archivedFloat(keyed, "highPri"));
  bean->setLowPri(archivedFloat(keyed, "lowPri"));
  bean->setStartPri(archivedFloat(keyed, "startPri"));
  bean->setLastEndPri(archivedFloat(keyed, "lastEndPri"));
  bean->setTotalCount(archivedFloat(keyed, "totalCount"));
  bean->setTotalPri(archivedFloat(keyed, "totalPri"));
  bean->setString(archivedText(keyed, "type"), "type");
  bean->setTotalMarketCap(archivedFloat(keyed, "totalMarketCap"));
  return bean;
}

std::string _HQ_stock_info::dataFromArray(const std::vector<std::shared_ptr<_HQ_stock_info>>& array) {
  Json archive = Json::array();
  for (const auto& bean : array) {
    // Null entries are dropped, so later beans move down an index in the archive.
    if (!bean) continue;
    Json coder = Json::object();
    bean->encodeWithCoder(coder);
    archive.push_back(std::move(coder));
  }
  // The replace handler swaps invalid UTF-8 in a name for U+FFFD, where the default handler would
  // throw.
  return archive.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::vector<std::shared_ptr<_HQ_stock_info>> _HQ_stock_info::arrayFromData(std::string_view data) {
  std::vector<std::shared_ptr<_HQ_stock_info>> array;
  Json archive = pf::parseJson(data);
  if (!archive.is_array()) return array;
  for (const auto& coder : archive) {
    if (coder.is_object()) array.push_back(initWithCoder(coder));
  }
  return array;
}
