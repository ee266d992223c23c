#include "quotes/data/PriceChooseCach.h"

#include <sqlite3.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/foundation/Log.h"
#include "quotes/data/HQDatabaseRecovery.h"
#include "quotes/data/HQStockFocus.h"
#include "quotes/data/PriceCach.h"
#include "store/VXSqlDBManager.h"

namespace {

using Json = nlohmann::json;

constexpr const char* kColumns = "type, change, stkCode, stkName, curPri, changePer, market, totalMarketCap, userId";

std::string createSql(const std::string& table) {
  return " create table if not exists " + table +
         " (type TEXT, change TEXT, stkCode TEXT, stkName TEXT, curPri TEXT, changePer TEXT, market TEXT,"
         "totalMarketCap TEXT,userId TEXT, primary key (market,stkCode));";
}

// Never destroyed: a stock-pool reply still being delivered on a worker queue
// while the process exits reaches the cache after static destruction.
std::mutex& chooseInstanceMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

std::shared_ptr<PriceChooseCach>& chooseInstanceRef() {
  static auto* instance = new std::shared_ptr<PriceChooseCach>;
  return *instance;
}

std::atomic<bool>& behindCopyFlag() {
  static std::atomic<bool> behind{false};
  return behind;
}

std::string countSql(const std::string& part) { return part + PriceChooseCach::kCountTableName; }

// After a failed read of the table: whether the store holds no favourite.
// A database that reads but lacks the table (storage too full to make it)
// holds none while the copy lists none too; where the copy lists some, the
// table went with a lost file and no new one could be made, so the store
// cannot tell its list. A database that cannot be read at all may hold
// some.
bool holdsNoneWithoutTable(VXSqlSession& session) {
  return session.query("select name from sqlite_master limit 1").has_value() && HQStockFocus::copiedFocus().empty();
}

// The change count the file holds: 0 when it holds none (a file of an
// earlier build, or the bundle's seed).
int64_t readCount(VXSqlSession& session) {
  auto rows = session.query(countSql("select change_count from ") + " limit 1");
  if (!rows || rows->empty()) return 0;
  auto it = rows->front().find("change_count");
  return it == rows->front().end() ? 0 : std::strtoll(it->second.c_str(), nullptr, 10);
}

std::vector<PriceChooseCach::Key> keysOf(const VXSqlRows& rows) {
  std::vector<PriceChooseCach::Key> keys;
  keys.reserve(rows.size());
  for (const VXSqlRow& row : rows) {
    auto market = row.find("market");
    auto code = row.find("stkcode");
    if (market != row.end() && code != row.end()) keys.emplace_back(market->second, code->second);
  }
  return keys;
}

std::string chooseNumber(float value) { return pf::format("%f", static_cast<double>(value)); }

bool sameName(const std::string& a, const char* b) { return sqlite3_stricmp(a.c_str(), b) == 0; }

// A quote's row for an update. A name that came with bytes that were not
// UTF-8 (read as U+FFFD) is not written over the name stored: a reply from a
// server in trouble must not outlive it in the favourites.
Json updateRowOf(const _HQ_stock_info& bean) {
  Json row = PriceChooseCach::rowOf(bean);
  if (bean.stkName().find("\xEF\xBF\xBD") != std::string::npos) row.erase("stkName");
  return row;
}

}  // namespace

std::string PriceChooseCach::createTableSQL() { return createSql(kTableName); }

Json PriceChooseCach::rowOf(const _HQ_stock_info& bean) {
  Json row =
      Json{{"stkCode", bean.stkCode()}, {"stkName", bean.stkName()}, {"type", bean.type()}, {"market", bean.market()}};
  // A value the quote did not have (NaN) is stored as none (an empty text),
  // never as "nan" or 0, and reads back as missing (shown as "--").
  auto number = [&row](const char* column, float value) {
    row[column] = std::isnan(value) ? std::string() : chooseNumber(value);
  };
  number("curPri", bean.curPri());
  number("change", bean.change());
  number("changePer", bean.changePer());
  number("totalMarketCap", bean.totalMarketCap());
  return row;
}

std::shared_ptr<PriceChooseCach> PriceChooseCach::instance() {
  std::lock_guard lock(chooseInstanceMutex());
  if (!chooseInstanceRef()) {
    chooseInstanceRef() = std::make_shared<PriceChooseCach>();
    chooseInstanceRef()->creatDBTable();
  }
  return chooseInstanceRef();
}

void PriceChooseCach::resetInstance() {
  std::lock_guard lock(chooseInstanceMutex());
  chooseInstanceRef().reset();
  setBehindCopy(false);
}

void PriceChooseCach::setBehindCopy(bool behind) { behindCopyFlag().store(behind); }

bool PriceChooseCach::behindCopy() { return behindCopyFlag().load(); }

int64_t PriceChooseCach::nextCount(int64_t count) {
  return count == std::numeric_limits<int64_t>::max() ? count : count + 1;
}

PriceChooseCach::PriceChooseCach() : sqliteUtil_(VXSqlDBManager::shareInstance()->getSqlTemplate("HQ")) {}

VXSqlStatus PriceChooseCach::creatDBTable() const {
  const std::string table = kTableName;
  auto session = sqliteUtil_->getSqlSession();
  VXSqlStatus status = session->runInTransaction([&] {
    auto keys = session->query("select name from pragma_table_info(?) where pk > 0 order by pk", {table});
    if (!keys) return false;
    if (keys->empty()) return session->updateSql(createSql(table)).ok();
    if (keys->size() == 2 && sameName(keys->at(0).at("name"), "market") &&
        sameName(keys->at(1).at("name"), "stkCode")) {
      return true;
    }
    // An earlier version keyed the favourites by code and name; rebuild the
    // table keyed by market and code, keeping the rows in their order.
    pf::log("自选股表升级: 主键改为 (market, stkCode)");
    const std::string rebuilt = table + "_rebuilt";
    return session->updateSql("drop table if exists " + rebuilt).ok() && session->updateSql(createSql(rebuilt)).ok() &&
           session
               ->updateSql("insert or replace into " + rebuilt + " (" + kColumns + ") select " + kColumns + " from " +
                           table + " order by rowid")
               .ok() &&
           session->updateSql("drop table " + table).ok() &&
           session->updateSql("alter table " + rebuilt + " rename to " + table).ok();
  });
  if (!status.ok()) pf::log(pf::format("自选股表创建失败(%s)", status.message.c_str()));
  return status;
}

VXSqlStatus PriceChooseCach::setChangeCount(VXSqlSession& session, int64_t count) {
  VXSqlStatus status = session.updateSql(countSql("create table if not exists ") + " (change_count INTEGER NOT NULL)");
  if (status) status = session.updateSql(countSql("delete from "));
  if (status)
    status = session.updateSql(countSql("insert into ") + " (change_count) values (?)", {std::to_string(count)});
  return status;
}

VXSqlStatus PriceChooseCach::changeList(const std::function<VXSqlStatus(const Session&)>& change) const {
  // A change made on the older list of a store behind its copy would be
  // counted past the copy's and win over it at the next launch; one made
  // on no list at all would lose the copy's.
  if (!readableForChange()) return {SQLITE_CANTOPEN, "the favourites cannot be read"};
  // Every statement on the session that began the transaction: with
  // per-call sessions (session cache off) another connection would wait
  // for its lock.
  auto session = sqliteUtil_->getSqlSession();
  VXSqlStatus changed;
  VXSqlStatus committed = session->runInTransaction([&] {
    changed = change(session);
    if (changed) changed = setChangeCount(*session, nextCount(readCount(*session)));
    return changed.ok();
  });
  return changed.ok() ? committed : changed;
}

VXSqlStatus PriceChooseCach::cachChooseHQStock(const std::shared_ptr<_HQ_stock_info>& bean) const {
  if (!bean) return {SQLITE_MISUSE, "no favourite"};
  return changeList([&](const Session& session) { return session->insertTable(kTableName, rowOf(*bean)); });
}

VXSqlStatus PriceChooseCach::insertCachChooseHQList(const Beans& list) const {
  if (list.empty()) return {};
  return changeList([&](const Session& session) {
    for (const auto& bean : list) {
      if (!bean) continue;
      if (VXSqlStatus status = session->insertTable(kTableName, rowOf(*bean)); !status) return status;
    }
    return VXSqlStatus();
  });
}

VXSqlStatus PriceChooseCach::cachUpdataChooseHQStock(const std::shared_ptr<_HQ_stock_info>& bean) const {
  if (!bean) return {SQLITE_MISUSE, "no favourite"};
  return sqliteUtil_->updateTable(kTableName, updateRowOf(*bean), {"market", "stkCode"},
                                  {bean->market(), bean->stkCode()});
}

VXSqlStatus PriceChooseCach::cachChooseHQList(const Beans& list) const {
  // One transaction for the whole reply (one write to disk, not one per
  // favourite); a row that fails is reported and the others still land.
  VXSqlStatus first;
  auto session = sqliteUtil_->getSqlSession();
  VXSqlStatus committed = session->runInTransaction([&] {
    for (const auto& bean : list) {
      if (!bean) continue;
      VXSqlStatus status = session->updateTable(kTableName, updateRowOf(*bean), {"market", "stkCode"},
                                                {bean->market(), bean->stkCode()});
      if (first.ok() && !status.ok()) first = status;
    }
    return true;
  });
  return first.ok() ? committed : first;
}

std::optional<PriceChooseCach::Beans> PriceChooseCach::beansOf(const std::string& sql, const VXSqlArgs& args) const {
  Beans beans;
  auto rows = sqliteUtil_->query(sql, args);
  if (!rows) return std::nullopt;
  constexpr float kMissing = std::numeric_limits<float>::quiet_NaN();
  auto stored = [](const VXSqlRow& row, const char* column) {
    auto it = row.find(column);
    return it != row.end() && !it->second.empty();
  };
  for (const auto& row : *rows) {
    auto bean = std::make_shared<_HQ_stock_info>();
    bean->setDictionary(Json(row));
    // A number stored as none is missing, not 0.
    if (!stored(row, "curpri")) bean->setCurPri(kMissing);
    if (!stored(row, "change")) bean->setChange(kMissing);
    if (!stored(row, "changeper")) bean->setChangePer(kMissing);
    if (!stored(row, "totalmarketcap")) bean->setTotalMarketCap(kMissing);
    beans.push_back(std::move(bean));
  }
  return beans;
}

PriceChooseCach::Beans PriceChooseCach::queryChooseHQ() const { return readChooseHQ().value_or(Beans()); }

std::optional<PriceChooseCach::Beans> PriceChooseCach::readChooseHQ() const {
  if (behindCopy()) return std::nullopt;
  // Row order is insertion order: a replaced row gets a new, larger rowid.
  if (auto beans = beansOf(std::string("select * from ") + kTableName + " order by rowid", {})) return beans;
  if (holdsNoneWithoutTable(*sqliteUtil_->getSqlSession())) return Beans();
  return std::nullopt;
}

std::optional<std::vector<PriceChooseCach::Key>> PriceChooseCach::readChooseKeys() const {
  if (behindCopy()) return std::nullopt;
  auto rows = sqliteUtil_->query(std::string("select market, stkCode from ") + kTableName + " order by rowid");
  if (!rows) {
    if (holdsNoneWithoutTable(*sqliteUtil_->getSqlSession())) return std::vector<Key>();
    return std::nullopt;
  }
  return keysOf(*rows);
}

std::optional<PriceChooseCach::Listed> PriceChooseCach::readListed() const {
  if (behindCopy()) return std::nullopt;
  auto session = sqliteUtil_->getSqlSession();
  return readListed(*session);
}

std::optional<PriceChooseCach::Listed> PriceChooseCach::readListed(VXSqlSession& session) {
  // Only the main thread changes the list, so the two reads see one state.
  Listed listed;
  auto rows = session.query(std::string("select market, stkCode from ") + kTableName + " order by rowid");
  if (rows) {
    listed.keys = keysOf(*rows);
  } else if (!holdsNoneWithoutTable(session)) {
    return std::nullopt;
  }
  listed.count = readCount(session);
  return listed;
}

bool PriceChooseCach::readableForChange() const {
  // A connection opened while the storage took no write (read-only at
  // launch) refuses every change for as long as it lives: opened again, it
  // takes them if the storage does now.
  if (auto session = sqliteUtil_->getSqlSession(); session->isReadOnly()) session->closeDB();
  if (readChooseKeys() && sqliteUtil_->isTableExists(kTableName)) return true;
  HQDatabaseRecovery::settle();
  return readChooseKeys().has_value();
}

PriceChooseCach::Beans PriceChooseCach::queryChooseHQByUserId(const std::string& userId) const {
  return beansOf(std::string("select * from ") + kTableName + " where userid=? order by rowid", {userId})
      .value_or(Beans());
}

VXSqlStatus PriceChooseCach::deleteChooseCacheMarketCode(const std::string& market, const std::string& stkCode) const {
  return changeList([&](const Session& session) {
    return session->deleteTable(kTableName, {"market", "stkCode"}, {market, stkCode});
  });
}

VXSqlStatus PriceChooseCach::deleteAll() const {
  return changeList([](const Session& session) {
    return session->updateSql(std::string("delete from ") + kTableName + " where 1=1");
  });
}

VXSqlStatus PriceChooseCach::InsertObj(const std::vector<std::string>& columns,
                                       const std::vector<std::string>& values) const {
  return changeList([&](const Session& session) {
    return PriceCach::insertPairs(VXSqlTemplate(session), kTableName, columns, values);
  });
}
