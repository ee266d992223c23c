/*
 * Keeps the favourites in step between the store, a text copy in user defaults and the onFocus
 * mark of a pool entry. A change goes to the store first, and a refusal returns before the mark or
 * the copy is touched; on success the copy is rewritten from a fresh read of the store. The rest
 * reads the copy back, checks its pieces and turns them into pairs or beans for when the store
 * gives no list.
 */
#include "quotes/data/HQStockFocus.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "quotes/data/PriceChooseCach.h"
#include "quotes/data/_HQStockPool_.h"

namespace {

// Gives one piece more than there are separators, empty ones included: "a,,b" gives "a", "" and
// "b", and an empty text gives one empty piece, never an empty list.
std::vector<std::string> splitFocus(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (true) {
    size_t at = text.find(separator, start);
    pieces.push_back(text.substr(start, at - start));
    if (at == std::string::npos) return pieces;
    start = at + 1;
  }
}

std::string join(const std::vector<std::string>& pieces, const std::string& separator) {
  std::string text;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i) text += separator;
    text += pieces[i];
  }
  return text;
}

}  // namespace

std::string HQStockFocus::getChoooseStks() { return readChoooseStks().value_or(""); }

std::optional<std::string> HQStockFocus::readChoooseStks() {
  std::optional<PriceChooseCach::Beans> stored = PriceChooseCach::instance()->readChooseHQ();
  if (!stored) return std::nullopt;
  std::string text;
  for (const auto& bean : *stored) text += pf::format("%s:%s,", bean->market().c_str(), bean->stkCode().c_str());
  if (!text.empty()) text.pop_back();
  return text;
}

void HQStockFocus::reloadFocus() {
  pf::UserDefaults::standard().setValues({{kStkPoolChoose, nullptr}, {kStkPoolChooseCount, nullptr}});
}

VXSqlStatus HQStockFocus::changeFocus(_HQ_stock_base& entry) {
  std::optional<std::string> read;
  if (PriceChooseCach::instance()->readableForChange()) read = readChoooseStks();
  if (!read) {
    // The copy would be written from no list at all: every favourite but
    // this one gone from it.
    pf::log("自选股读取失败，未修改自选股");
    return {SQLITE_CANTOPEN, "the favourites cannot be read"};
  }
  std::vector<std::string> list = splitFocus(*read, ',');
  std::string key = pf::format("%s:%s", entry.market.c_str(), entry.stkCode.c_str());
  std::string plainKey = key;
  plainKey.erase(std::remove(plainKey.begin(), plainKey.end(), ','), plainKey.end());
  bool listed = std::find(list.begin(), list.end(), plainKey) != list.end();
  auto store = PriceChooseCach::instance();

  // Mark and store can disagree. When the store already has the state the toggle would lead to,
  // only the mark is put right, and no store write or copy follows.
  if (entry.isOnFocus()) {
    if (!listed) {
      entry.onFocus = "";
      return {};
    }
    VXSqlStatus removed = store->deleteChooseCacheMarketCode(entry.market, entry.stkCode);
    if (!removed) {
      pf::log(pf::format("自选股删除失败(%s)", removed.message.c_str()));
      return removed;  // still a favourite: the mark stays
    }
    entry.onFocus = "";
    // The result is ignored: the store holds the change by now, so a copy that could not be
    // written does not turn it into a failure.
    copyFromStore();
    return {};
  }

  if (listed) {
    entry.onFocus = std::string(1, '1');  // not = "1": GCC 12 at -O3 warns falsely on that
    return {};
  }
  auto bean = std::make_shared<_HQ_stock_info>();
  bean->setStkName(entry.stkName);
  bean->setStkCode(entry.stkCode);
  bean->setType(entry.type);
  bean->setMarket(entry.market);
  bean->setChange(0);
  bean->setChangePer(0);
  VXSqlStatus stored = store->cachChooseHQStock(bean);
  if (!stored) {
    pf::log(pf::format("自选股保存失败(%s)", stored.message.c_str()));
    return stored;  // not a favourite: no mark, no copy
  }
  entry.onFocus = std::string(1, '1');
  // The copy in the list's order, the new favourite last as in the store:
  // a store restored from it keeps the order the user made.
  copyFromStore();
  return {};
}

VXSqlStatus HQStockFocus::removeFocus(const std::string& market, const std::string& stkCode) {
  VXSqlStatus removed = PriceChooseCach::instance()->deleteChooseCacheMarketCode(market, stkCode);
  if (!removed) {
    pf::log(pf::format("自选股删除失败(%s)", removed.message.c_str()));
    return removed;
  }
  copyFromStore();
  return {};
}

std::string HQStockFocus::copyTextOf(const std::vector<std::pair<std::string, std::string>>& keys) {
  std::vector<std::string> pieces;
  pieces.reserve(keys.size());
  for (const auto& [market, code] : keys) pieces.push_back(market + ":" + code);
  return join(pieces, ",");
}

// Keys and count come from one readListed() call, so the count written belongs to the list it
// stands beside.
bool HQStockFocus::copyFromStore() {
  std::optional<PriceChooseCach::Listed> stored = PriceChooseCach::instance()->readListed();
  return stored && writeCopy(stored->keys, stored->count);
}

// An empty list is written as "", which readCopy() takes as a whole list of none, unlike a key
// that is not there.
bool HQStockFocus::writeCopy(const std::vector<std::pair<std::string, std::string>>& keys, int64_t count) {
  // The list and its count in one write: a copy stopped half-way would
  // hold the new list under the old count, which a store that lost the
  // change ties with and wins.
  return pf::UserDefaults::standard().setValues(
      {{kStkPoolChoose, copyTextOf(keys)}, {kStkPoolChooseCount, count > 0 ? nlohmann::json(count) : nullptr}});
}

std::optional<int64_t> HQStockFocus::copiedCount() {
  nlohmann::json count = pf::UserDefaults::standard().object(kStkPoolChooseCount);
  // Signed and unsigned integers both pass here. The check below asks for unsigned before it reads
  // a uint64_t, as a stored -1 would otherwise turn into 2^64 - 1 and count as the top.
  if (!count.is_number_integer()) return std::nullopt;
  // Beyond the store's range it counts as the top, not as a wrapped value.
  if (count.is_number_unsigned() && count.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max())) {
    return std::numeric_limits<int64_t>::max();
  }
  return count.get<int64_t>();
}

HQStockFocus::Copied HQStockFocus::readCopy() {
  Copied read;
  std::optional<std::string> copy = pf::UserDefaults::standard().string(kStkPoolChoose);
  if (!copy) return read;
  read.whole = true;
  // Without this return splitFocus() would give one empty piece, and an empty list would be
  // reported as damaged.
  if (copy->empty()) return read;
  for (std::string& piece : splitFocus(*copy, ',')) {
    // "market:code" with both parts; anything else is no favourite.
    const size_t colon = piece.find(':');
    // One bad piece clears `whole`, but the good ones are still collected: "SH:600000,SZ:" gives
    // the key "SH:600000" with `whole` false. Only the first colon is looked at, so a code may
    // contain another.
    if (colon == std::string::npos || colon == 0 || colon + 1 == piece.size()) {
      read.whole = false;
      continue;
    }
    // A repeat is dropped, the first place kept, and it does not count as damage.
    if (std::find(read.keys.begin(), read.keys.end(), piece) == read.keys.end()) read.keys.push_back(std::move(piece));
  }
  return read;
}

std::vector<std::string> HQStockFocus::copiedFocus() { return readCopy().keys; }

std::vector<std::pair<std::string, std::string>> HQStockFocus::knownFocus() {
  // A store that reads as empty is an answer too: the copy is used only when there is no list at
  // all.
  if (auto stored = PriceChooseCach::instance()->readChooseKeys()) return *stored;
  std::vector<std::pair<std::string, std::string>> keys;
  for (const std::string& key : copiedFocus()) {
    // The colon is there with text on both sides, as readCopy() lets no other piece through.
    const size_t colon = key.find(':');
    keys.emplace_back(key.substr(0, colon), key.substr(colon + 1));
  }
  return keys;
}

std::vector<std::shared_ptr<_HQ_stock_info>> HQStockFocus::copiedBeans() {
  // NaN rather than 0, so that a figure nobody has does not pass for a real price or an unchanged
  // quote.
  constexpr float kMissing = std::numeric_limits<float>::quiet_NaN();
  std::vector<std::shared_ptr<_HQ_stock_info>> beans;
  for (const std::string& key : copiedFocus()) {
    const size_t colon = key.find(':');
    auto bean = std::make_shared<_HQ_stock_info>();
    bean->setMarket(key.substr(0, colon));
    bean->setStkCode(key.substr(colon + 1));
    auto known = _HQStockPool_::getStockByStkCodeMarket(bean->stkCode(), bean->market());
    bean->setStkName(known && !known->stkName.empty() ? known->stkName : bean->stkCode());
    if (known) bean->setType(known->type);
    bean->setCurPri(kMissing);
    bean->setChange(kMissing);
    bean->setChangePer(kMissing);
    bean->setTotalMarketCap(kMissing);
    beans.push_back(std::move(bean));
  }
  return beans;
}
