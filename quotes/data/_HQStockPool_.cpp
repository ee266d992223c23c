#include "quotes/data/_HQStockPool_.h"

#include <cmath>
#include <exception>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <utility>

#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateTime.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "quotes/data/HQPoolDB.h"
#include "quotes/data/HQStockFocus.h"
#include "quotes/data/HQStockPoolIndex.h"
#include "quotes/data/PriceChooseCach.h"

namespace {

using Stocks = _HQStockPool_::Stocks;
using Sectors = _HQStockPool_::Sectors;

// One stock table as the screens see it: the entries in table order and
// their index, made together and never changed after (but for the marks).
// The entries lie in one block and the pointers handed out share it, so a
// screen's entry outlives a swap and a walk over the marks stays in order.
struct StockTable {
  std::shared_ptr<std::vector<_HQ_stock_base>> storage;
  Stocks entries;
  HQStockPoolIndex index;

  StockTable() = default;
  explicit StockTable(std::vector<_HQ_stock_base> list)
      : storage(std::make_shared<std::vector<_HQ_stock_base>>(std::move(list))),
        entries(pointersInto(storage)),
        index(entries) {}

  static Stocks pointersInto(const std::shared_ptr<std::vector<_HQ_stock_base>>& block) {
    Stocks pointers;
    pointers.reserve(block->size());
    for (_HQ_stock_base& entry : *block) pointers.emplace_back(block, &entry);
    return pointers;
  }
};

struct Shared {
  std::mutex mutex;  // guards the two pointers; the arrays are read on the main thread
  std::shared_ptr<const StockTable> stocks = std::make_shared<StockTable>();
  std::shared_ptr<const Sectors> sectors = std::make_shared<Sectors>();
  // Held from the commit of a received table to the post of its swap, so
  // two replies reach the screens in the order they reached the database.
  std::mutex applying;
};

void storeSector(const _HQ_bk_base& entry);

Shared& shared() {
  static Shared* state = [] {
    // A sector's favourite toggle writes its stored row.
    _HQ_bk_base::setStore(&storeSector);
    return new Shared();  // lives to the end of the process, like the tables
  }();
  return *state;
}

std::shared_ptr<const StockTable> currentStocks() {
  Shared& s = shared();
  std::lock_guard lock(s.mutex);
  return s.stocks;
}

void installStocks(std::shared_ptr<const StockTable> table) {
  Shared& s = shared();
  std::lock_guard lock(s.mutex);
  s.stocks = std::move(table);
}

std::shared_ptr<const Sectors> currentSectors() {
  Shared& s = shared();
  std::lock_guard lock(s.mutex);
  return s.sectors;
}

void installSectors(std::shared_ptr<const Sectors> sectors) {
  Shared& s = shared();
  std::lock_guard lock(s.mutex);
  s.sectors = std::move(sectors);
}

std::shared_ptr<const Stocks> entriesOf(const std::shared_ptr<const StockTable>& table) {
  return std::shared_ptr<const Stocks>(table, &table->entries);
}

void onMain(std::function<void()> task) {
  pf::RunLoop& loop = pf::RunLoop::main();
  if (loop.isMainThread()) {
    task();
  } else {
    loop.post(std::move(task));
  }
}

// Calls `visit` with the position of every favourite's entry (the copy's
// while the store cannot be read). Only the keys are read: the store's
// beans are not needed here.
template <class Visit>
void forEachFavourite(const HQStockPoolIndex& index, Visit visit) {
  for (const auto& [market, code] : HQStockFocus::knownFocus()) {
    for (auto at = index.find(market, code); at; at = index.nextWithSameKey(*at)) visit(*at);
  }
}

void setMark(_HQ_stock_base& entry, char mark) {
  if (entry.onFocus.size() != 1 || entry.onFocus[0] != mark) entry.onFocus.assign(1, mark);
}

// Every entry's mark from the favourites store, exactly by market and code.
void refreshMarks(const StockTable& table) {
  if (!table.storage) return;
  std::vector<_HQ_stock_base>& entries = *table.storage;
  std::vector<uint8_t> chosen(entries.size(), 0);
  forEachFavourite(table.index, [&](uint32_t at) { chosen[at] = 1; });
  for (size_t i = 0; i < entries.size(); ++i) setMark(entries[i], chosen[i] ? '1' : '0');
}

// The shared table, loaded from the database when empty (a pool with a
// request service asks the server when that has none too), its marks fresh.
std::shared_ptr<const StockTable> loadedTable(_HQStockPool_& pool) {
  std::shared_ptr<const StockTable> table = currentStocks();
  if (table->entries.empty()) {
    std::vector<_HQ_stock_base> stored = HQPoolDB::getStkBaseFromDB();
    if (stored.empty()) {
      pool.updateStocksInPool();
      return table;
    }
    table = std::make_shared<StockTable>(std::move(stored));
    installStocks(table);
  }
  refreshMarks(*table);
  return table;
}

bool isDue(const char* key, int64_t maxAge) {
  std::optional<double> stamp = pf::UserDefaults::standard().date(key);
  if (!stamp) return true;
  double age = std::trunc(pf::now() - *stamp);
  // A stamp in the future was made under a clock set wrong (or one since
  // set back): it says nothing of the table's age, so the table is due.
  // An unreadable stamp is due too.
  return !(age >= 0 && age <= static_cast<double>(maxAge));
}

// Walks the list once, exchanging each item that goes first with the item
// at the front position: those end up first in their order, the others move
// only where an exchange takes them.
template <class List, class GoesFirst>
void exchangeToFront(List& list, GoesFirst goesFirst) {
  size_t front = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (goesFirst(list[i])) {
      std::swap(list[i], list[front]);
      ++front;
    }
  }
}

bool contains(const std::string& text, const std::string& word) {
  return !text.empty() && text.find(word) != std::string::npos;
}

std::string upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// ---- The stored sectors (table hq_bk_base, row key in rowid) ----

std::string sectorColumns() {
  std::string text;
  for (const std::string& column : _HQ_bk_base::columns()) text += (text.empty() ? "" : ",") + column;
  return text;
}

VXSqlArgs sectorValues(const _HQ_bk_base& entry) {
  _HQ_bk_base::Row row = entry.toRow();
  VXSqlArgs values;
  for (const std::string& column : _HQ_bk_base::columns()) values.push_back(row[column]);
  return values;
}

// Stored entries selected by a criteria text whose values are all bound.
Sectors loadSectors(const std::string& criteria, const VXSqlArgs& args) {
  Sectors list;
  auto db = HQPoolDB::session();
  if (!db) return list;
  db->updateSql(_HQ_bk_base::createTableSQL());
  auto rows = db->query("SELECT rowid, * FROM hq_bk_base" + criteria, args);
  if (!rows) return list;
  for (const auto& row : *rows) list.push_back(std::make_shared<_HQ_bk_base>(_HQ_bk_base::fromRow(row)));
  return list;
}

VXSqlStatus writeSector(VXSqlSession& db, const _HQ_bk_base& entry) {
  VXSqlArgs values = sectorValues(entry);
  if (entry.rowid > 0) {
    std::string assignments;
    for (const std::string& column : _HQ_bk_base::columns())
      assignments += (assignments.empty() ? "" : ",") + column + "=?";
    values.push_back(std::to_string(entry.rowid));
    return db.updateSql("UPDATE hq_bk_base SET " + assignments + " WHERE rowid=?", values);
  }
  return db.updateSql("INSERT INTO hq_bk_base (" + sectorColumns() + ") VALUES (?,?,?,?,?,?)", values);
}

void storeSector(const _HQ_bk_base& entry) {
  auto db = HQPoolDB::session();
  if (!db) return;
  db->updateSql(_HQ_bk_base::createTableSQL());
  if (VXSqlStatus status = writeSector(*db, entry); !status) pf::log("板块保存失败！" + status.message);
}

// Stores a received sector table in one transaction: an entry already
// stored (by code) takes the received members, price, name and type and
// keeps its favourite mark; others are added. True once committed.
bool storeSectorReply(const std::vector<_HQ_bk_base>& received) {
  auto db = HQPoolDB::session();
  if (!db) return false;
  try {
    db->updateSql(_HQ_bk_base::createTableSQL());
    VXSqlStatus status = db->runInTransaction([&] {
      for (const _HQ_bk_base& entry : received) {
        auto rows = db->query("SELECT rowid, * FROM hq_bk_base where bk_code=? ORDER BY rowid LIMIT 1", {entry.bkCode});
        if (!rows) return false;
        _HQ_bk_base target = entry;
        target.rowid = 0;
        if (!rows->empty()) {
          target = _HQ_bk_base::fromRow(rows->front());
          target.stkList = entry.stkList;
          if (!std::isnan(entry.lastPri)) target.lastPri = entry.lastPri;  // a missing price keeps the stored one
          target.bkName = entry.bkName;
          target.bkType = entry.bkType;
        }
        if (!writeSector(*db, target)) return false;
      }
      return HQPoolDB::markReceived(*db).ok();
    });
    if (!status) pf::log("板块池保存失败！" + status.message);
    return status.ok();
  } catch (const std::exception& e) {
    pf::log(std::string("初始化板块池异常！") + e.what());
    return false;
  }
}

}  // namespace

// ---- Making pools ----

std::shared_ptr<_HQStockPool_> _HQStockPool_::initWithDelegate(std::weak_ptr<_HQStockPoolDelegate> delegate) {
  auto pool = std::make_shared<_HQStockPool_>(Passkey{});
  pool->delegate_ = std::move(delegate);
  pool->srv_ = std::make_shared<_HQDataService_>(pool);
  return pool;
}

std::shared_ptr<_HQStockPool_> _HQStockPool_::init() { return std::make_shared<_HQStockPool_>(Passkey{}); }

_HQStockPool_::_HQStockPool_(Passkey) { shared(); }

void _HQStockPool_::resetShared() {
  installStocks(std::make_shared<StockTable>());
  installSectors(std::make_shared<Sectors>());
}

// ---- The shared arrays ----

std::shared_ptr<const _HQStockPool_::Stocks> _HQStockPool_::getStocksInPool() { return entriesOf(loadedTable(*this)); }

std::shared_ptr<const _HQStockPool_::Sectors> _HQStockPool_::getBKBaseInPool() {
  std::shared_ptr<const Sectors> sectors = currentSectors();
  if (sectors->empty()) {
    Sectors stored = loadSectors("", {});
    if (stored.empty()) {
      updateBKBaseInPool();
      return sectors;
    }
    sectors = std::make_shared<const Sectors>(std::move(stored));
    installSectors(sectors);
  }
  return sectors;
}

// ---- Refreshing ----

bool _HQStockPool_::needUpdate() const { return isDue(kLastUpdateKey, kStockMaxAge); }

bool _HQStockPool_::needUpdateBkBase() const { return isDue(kBKBaseLastUpdateKey, kBKBaseMaxAge); }

std::string _HQStockPool_::lastUpdate() const {
  std::optional<double> stamp = pf::UserDefaults::standard().date(kLastUpdateKey);
  return stamp ? pf::formatDate(*stamp, "yyyy-MM-dd hh:mm:ss") : std::string();
}

void _HQStockPool_::updateStocksInPool() {
  if (srv_) srv_->getStockPool();
}

void _HQStockPool_::updateBKBaseInPool() {
  // Stamped once the reply is stored, not here: a failed request is asked
  // again at the next check instead of a week later.
  if (srv_) srv_->getBKBase();
}

void _HQStockPool_::updatePool() { pf::UserDefaults::standard().setDate(kLastUpdateKey, pf::now()); }

void _HQStockPool_::hqDataServiceSucPoolData(bool suc, const std::vector<_HQ_stock_base>& data,
                                             const std::string& errorMsg) {
  if (suc) {
    upadateStkPoll(data);
  } else {
    pf::log("连接池请求数据失败！[" + errorMsg + "]");
  }
  // Posted after the swap, so the delegate sees the outcome.
  onMain([weak = weak_from_this()] {
    auto self = weak.lock();
    if (!self) return;
    self->retryWhileDue();
    if (auto delegate = self->delegate_.lock()) delegate->HQStockPoolDoneUpdate();
  });
}

void _HQStockPool_::retryWhileDue() {
  if (!srv_ || !needUpdate()) {
    retry_.reset();
    return;
  }
  double delay = retry_.schedule<_HQStockPool_>(shared_from_this(), [](_HQStockPool_& pool) {
    if (pool.needUpdate()) pool.updateStocksInPool();
  });
  pf::log(pf::format("码表仍需更新，%.0f秒后重新请求", delay));
}

void _HQStockPool_::upadateStkPoll(const std::vector<_HQ_stock_base>& list) {
  if (list.empty()) {
    // An empty table is no table: keep the one we have and stay due.
    pf::log("连接池返回空码表，保留原有码表");
    return;
  }
  auto table = std::make_shared<StockTable>(list);
  forEachFavourite(table->index, [&](uint32_t at) { table->entries[at]->onFocus.assign(1, '1'); });

  Shared& s = shared();
  std::lock_guard applying(s.applying);
  bool committed = HQPoolDB::addOrUpdateStks(*table->storage).ok();
  double now = pf::now();
  onMain([table = std::shared_ptr<const StockTable>(table), committed, now] {
    installStocks(table);
    // A table that did not reach the database is shown but stays due.
    if (committed) pf::UserDefaults::standard().setDate(kLastUpdateKey, now);
    pf::log(committed ? "码表已保存并启用" : "码表已启用(未保存)");
  });
}

void _HQStockPool_::hqDataServiceSucBkBaseInfoData(bool suc, const std::vector<_HQ_bk_base>& data,
                                                   const std::string& errorMsg) {
  bool stored = false;
  if (!suc) {
    pf::log("板块池池请求数据失败！[" + errorMsg + "]");
  } else if (!data.empty()) {
    stored = storeSectorReply(data);
  }
  double now = pf::now();
  onMain([weak = weak_from_this(), stored, now] {
    if (stored) pf::UserDefaults::standard().setDate(kBKBaseLastUpdateKey, now);
    auto self = weak.lock();
    if (!self) return;
    if (auto delegate = self->delegate_.lock()) delegate->HQStockPoolBKBaseDoneUpdate();
  });
}

// ---- Searching and looking up ----

_HQStockPool_::Stocks _HQStockPool_::findStocksByWord(const std::string& word) {
  std::shared_ptr<const StockTable> table = loadedTable(*this);
  std::vector<uint32_t> positions = table->index.match(word, upper(word));
  // sortArrayByMarket on the positions, which know their market already.
  exchangeToFront(positions, [&](uint32_t at) { return table->index.isHongKong(at); });
  Stocks found;
  found.reserve(positions.size());
  for (uint32_t at : positions) found.push_back(table->entries[at]);
  return found;
}

_HQStockPool_::Stocks& _HQStockPool_::sortArrayByMarket(Stocks& list) {
  exchangeToFront(list, [](const Stock& entry) { return entry && entry->market == "HK"; });
  return list;
}

_HQStockPool_::Stocks _HQStockPool_::findStocksByWordLimit(const std::string& word, int limit) {
  Stocks found;
  if (word.empty() || limit == 0) return found;
  std::string pinyinWord = upper(word);
  for (const Stock& entry : *getStocksInPool()) {
    if (contains(entry->stkCode, word) || contains(entry->pinyin, pinyinWord) || contains(entry->stkName, word)) {
      if (limit > 0 && found.size() >= static_cast<size_t>(limit)) break;
      found.push_back(entry);
    }
  }
  return found;
}

_HQStockPool_::Stock _HQStockPool_::getStockByStkCode(const std::string& code, const std::string& market) {
  std::shared_ptr<const StockTable> table = loadedTable(*this);
  std::optional<uint32_t> at = table->index.find(market, code);
  return at ? table->entries[*at] : nullptr;
}

_HQStockPool_::Stock _HQStockPool_::getStockByStkCodeMarket(const std::string& code, const std::string& market) {
  std::shared_ptr<const StockTable> table = currentStocks();
  std::optional<uint32_t> at = table->index.find(market, code);
  return at ? table->entries[*at] : nullptr;
}

std::vector<std::string> _HQStockPool_::getFocusStks() {
  std::vector<std::string> keys;
  for (const Stock& entry : currentStocks()->entries) {
    if (entry->isOnFocus()) keys.push_back(entry->market + ":" + entry->stkCode);
  }
  return keys;
}

// ---- Favourites and sectors ----

std::string _HQStockPool_::getChoosedStks() const {
  return StringHelper::replaceStr(HQStockFocus::getChoooseStks(), ",", "|");
}

std::string _HQStockPool_::getChoosedBks() const {
  return StringHelper::stringFromArray(nlohmann::json(getFocusBK()), "|");
}

std::vector<std::string> _HQStockPool_::getFocusBK() {
  std::vector<std::string> codes;
  for (const Sector& sector : *currentSectors()) {
    if (sector->isOnFocus()) codes.push_back(sector->bkCode);
  }
  return codes;
}

_HQStockPool_::Sector _HQStockPool_::getBKBaseByCode(const std::string& code) {
  for (const Sector& sector : *currentSectors()) {
    if (sector->bkCode == code) return sector;
  }
  return nullptr;
}

_HQStockPool_::Sectors _HQStockPool_::getHYArrFromBK() {
  Sectors industries;
  for (const Sector& sector : *getBKBaseInPool()) {
    if (sector->bkType == "1") industries.push_back(sector);
  }
  return industries;
}

_HQStockPool_::Sectors _HQStockPool_::getHYArrFromBKOnPage(int page) {
  // A page before the first reads from the start, as SQLite does with a
  // negative offset.
  int64_t offset = static_cast<int64_t>(page) * kBKPageSize - kBKPageSize;
  return loadSectors(pf::format(" where bk_type=? LIMIT %d OFFSET %lld ", kBKPageSize, static_cast<long long>(offset)),
                     {"1"});
}
