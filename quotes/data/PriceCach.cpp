/*
 * Caches quote lists in one SQLite table, where selectType and groupPosition together name a list.
 * cachHQ queues a write on a concurrent queue as a barrier, and writeList then replaces that list
 * in one transaction, choosing the row writer by selectType. Each writer fills only the columns
 * its kind of row has, and queryHQ reads the rows back in insertion order, turning absent numbers
 * into NaN. Queries and direct deletes run on the caller's thread and do not wait for the queue. A
 * mutex guards the date and time stamps, and another guards the shared instance.
 */
#include "quotes/data/PriceCach.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/foundation/DateTime.h"
#include "platform/foundation/Log.h"
#include "store/NSMutableDictionaryDataRow.h"
#include "store/VXSqlDBManager.h"

namespace {

using Json = nlohmann::json;

// A function-local static is built on first use, so the mutex exists even if instance() is called
// while other statics are still being initialised. The same holds for instanceRef below.
std::mutex& instanceMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<PriceCach>& instanceRef() {
  static std::shared_ptr<PriceCach> instance;
  return instance;
}

// The union of the columns of every row kind, numbers included, all stored as TEXT. A column that
// a row writer adds must be listed here, or a newly created table will not have it.
const char* const kTextColumns[] = {
    "stkCode",        "stkName",        "market",
    "type",           "curPri",         "change",
    "changePer",      "huanshou",       "_upaccumulativetotal",
    "marketCode",     "stkMarket",      "lastEndPri",
    "stkDate",        "stkPrice",       "stkFlag",
    "stkTTM",         "stkIssuevol",    "stkOnline_vol",
    "stkRaise_funds", "stkOnline_unit", "stkMaxonline",
    "BKName",         "BKCode",         "marketType",
    "upLift",         "stockName",      "stockCode",
    "stockUpLift",    "stockPrice",     "_dayyield",
    "flowsMoney",     "changerPer",     "selectType",
    "groupPosition",  "updateDate",     "updateTime",
};

// The columns written as numbers (as the rows read them back). One left
// empty is a value the quote did not have, or none of the row's group.
const char* const kNumberColumns[] = {
    "lastendpri",    "curpri",         "change",         "changeper",    "huanshou", "_upaccumulativetotal",
    "uplift",        "stockuplift",    "stockprice",     "stkprice",     "stkttm",   "stkissuevol",
    "stkonline_vol", "stkraise_funds", "stkonline_unit", "stkmaxonline",
};

// Collects a row as parallel column and value lists.
struct RowBuilder {
  // Entry i of one list belongs to entry i of the other. Both grow together in add, and
  // insertPairs refuses lists of different length.
  std::vector<std::string> columns;
  std::vector<std::string> values;
  RowBuilder& add(const char* column, std::string value) {
    columns.emplace_back(column);
    values.push_back(std::move(value));
    return *this;
  }
  // A value the quote did not have (NaN) is stored as absent, not as "nan".
  RowBuilder& number(const char* column, float value) {
    // NaN adds neither a column nor a value, so the column stays unset in the row and queryHQ
    // gives NaN back. A real 0 is stored as "0.000000" and stays distinct from a missing value.
    return std::isnan(value) ? *this : add(column, pf::format("%f", static_cast<double>(value)));
  }
};

}  // namespace

// The table is created under the lock, so no other caller gets the instance before that attempt is
// over. A failed creation is only logged, and the instance is returned all the same. It must be
// owned by a shared_ptr because cachHQ calls shared_from_this.
std::shared_ptr<PriceCach> PriceCach::instance() {
  std::lock_guard lock(instanceMutex());
  if (!instanceRef()) {
    instanceRef() = std::make_shared<PriceCach>();
    instanceRef()->creatDBTable();
  }
  return instanceRef();
}

// The instance is swapped out under the lock, but the wait comes after the lock is released, so a
// slow write does not block callers of instance(). The next such call builds a new cache.
void PriceCach::resetInstance() {
  std::shared_ptr<PriceCach> old;
  {
    std::lock_guard lock(instanceMutex());
    old.swap(instanceRef());
  }
  if (old) old->queue()->waitIdle();
}

PriceCach::PriceCach()
    : sqliteUtil_(VXSqlDBManager::shareInstance()->getSqlTemplate("HQ")),
      queue_(pf::DispatchQueue::makeConcurrent("hq_price_cache")) {}

// ID grows with each insert, which lets queryHQ return the rows in the order of the list that was
// written.
VXSqlStatus PriceCach::creatDBTable() const {
  Json columns = Json::object();
  columns["ID"] = "INTEGER PRIMARY KEY AUTOINCREMENT";
  for (const char* column : kTextColumns) columns[column] = "TEXT";
  VXSqlStatus status = sqliteUtil_->createDBTable(kTableName, columns);
  if (!status.ok()) pf::log(pf::format("行情列表缓存表创建失败(%s)", status.message.c_str()));
  return status;
}

// Returns a copy made under the lock, since writeList may change the stamp on a queue thread at
// the same time.
std::string PriceCach::updateDate() const {
  std::lock_guard lock(stampMutex_);
  return updateDate_;
}

std::string PriceCach::updateTime() const {
  std::lock_guard lock(stampMutex_);
  return updateTime_;
}

// Returns before anything is written, so a queryHQ right after it may still see the old list. As
// barriers, the writes run one at a time in the order they were queued.
void PriceCach::cachHQ(Beans list, int32_t selectType, int32_t groupPosition) {
  // The task keeps the cache and the list alive until it has run.
  auto self = shared_from_this();
  queue_->barrierAsync(
      [self, list = std::move(list), selectType, groupPosition] { self->writeList(list, selectType, groupPosition); });
}

void PriceCach::writeList(const Beans& list, int32_t selectType, int32_t groupPosition) {
  // An empty list does not clear the cache: the stored rows and the stamps stay as they are.
  if (list.empty()) return;
  {
    std::lock_guard lock(stampMutex_);
    // Taken once, ahead of the loop, so that the rows of one list carry the same date and time.
    updateDate_ = pf::formatNow("yyyy-MM-dd");
    updateTime_ = pf::formatNow("HH:mm:ss");
  }
  // One transaction: a failed write keeps the old list whole. Every
  // statement runs on the session that began it; with per-call sessions
  // (session cache off) another connection would wait for its lock.
  auto session = sqliteUtil_->getSqlSession();
  const VXSqlTemplate sql(session);
  VXSqlStatus status = session->runInTransaction([&] {
    // The old rows go first, inside the transaction; a false from here or from the loop reports
    // failure to runInTransaction.
    if (!deleteList(sql, selectType, groupPosition)) return false;
    for (const auto& bean : list) {
      // Null entries are skipped and do not fail the whole list.
      if (!bean) continue;
      VXSqlStatus written;
      // For another selectType no writer runs, and the default-constructed status is what gets
      // tested below.
      switch (selectType) {
        case 0:
          written = cachSzShModuleSql(sql, *bean, groupPosition);
          break;
        case 1:
          written = cachNewShareModuleSql(sql, *bean, groupPosition);
          break;
        case 2:
          written = cachBondModuleSql(sql, *bean, groupPosition);
          break;
        default:
          break;
      }
      if (!written) return false;
    }
    return true;
  });
  if (!status.ok()) {
    pf::log(pf::format("行情列表缓存写入失败[%d,%d](%s)", selectType, groupPosition, status.message.c_str()));
  }
}

PriceCach::Beans PriceCach::queryHQ(int32_t selectType, int32_t groupPosition) const {
  Beans beans;
  // Both numbers are bound as text, in the same form as the row writers store them.
  auto rows = sqliteUtil_->query(
      std::string("select * from ") + kTableName + " where selectType=? and groupPosition=? order by ID",
      {std::to_string(selectType), std::to_string(groupPosition)});
  // A failed query and a list that was never cached look the same to the caller: both give an
  // empty result.
  if (!rows) return beans;
  for (const auto& row : *rows) {
    auto bean = std::make_shared<HQNormalBean>();
    bean->setDictionary(Json(row));
    // A number stored as none reads back missing (shown as "--"), not as 0.
    for (const char* column : kNumberColumns) {
      // Covers both a column missing from the row and an empty one. A bond row, for instance,
      // never stores huanshou, so that field comes back as NaN.
      auto it = row.find(column);
      if (it == row.end() || it->second.empty()) bean->setFloat(std::numeric_limits<float>::quiet_NaN(), column);
    }
    beans.push_back(std::move(bean));
  }
  return beans;
}

// Deletes at once, outside the queue, so a write of the same list that is still queued will store
// it again afterwards.
VXSqlStatus PriceCach::deleteCachSelectType(int32_t selectType, int32_t groupPosition) const {
  return deleteList(*sqliteUtil_, selectType, groupPosition);
}

// The template is passed in so that the same delete can run on the transaction's session in
// writeList or on the shared one in deleteCachSelectType.
VXSqlStatus PriceCach::deleteList(const VXSqlTemplate& sql, int32_t selectType, int32_t groupPosition) const {
  return sql.deleteTable(kTableName, {"selectType", "groupPosition"},
                         {std::to_string(selectType), std::to_string(groupPosition)});
}

// This and the two overloads below insert a single row on the shared template, outside any
// transaction of writeList. The row carries whatever stamps the latest writeList left.
VXSqlStatus PriceCach::cachSzShModuleSql(const HQNormalBean& bean, int32_t groupPosition) const {
  return cachSzShModuleSql(*sqliteUtil_, bean, groupPosition);
}

VXSqlStatus PriceCach::cachNewShareModuleSql(const HQNormalBean& bean, int32_t groupPosition) const {
  return cachNewShareModuleSql(*sqliteUtil_, bean, groupPosition);
}

VXSqlStatus PriceCach::cachBondModuleSql(const HQNormalBean& bean, int32_t groupPosition) const {
  return cachBondModuleSql(*sqliteUtil_, bean, groupPosition);
}

VXSqlStatus PriceCach::cachSzShModuleSql(const VXSqlTemplate& sql, const HQNormalBean& bean,
                                         int32_t groupPosition) const {
  RowBuilder row;
  // Groups 0 to 3 share one column set and group 4 has its own. selectType is the literal "0"
  // because writeList calls this writer for that value alone; the two must stay in step, or
  // queryHQ and deleteList would miss the rows.
  if (groupPosition >= 0 && groupPosition <= 3) {
    row.add("stkCode", bean.stkCode())
        .add("stkName", bean.stkName())
        .add("market", bean.market())
        .number("lastEndPri", bean.lastEndPri())
        .add("type", bean.type())
        .number("curPri", bean.curPri())
        .number("change", bean.change())
        .number("changePer", bean.changePer())
        .number("huanshou", bean.huanshou())
        .number("_upaccumulativetotal", bean._upaccumulativetotal())
        .add("selectType", "0")
        .add("groupPosition", std::to_string(groupPosition));
  } else if (groupPosition == 4) {
    row.add("BKName", bean.BKName())
        .add("BKCode", bean.BKCode())
        .add("marketType", bean.marketType())
        .number("lastEndPri", bean.lastEndPri())
        .number("upLift", bean.upLift())
        .add("stockName", bean.stockName())
        .add("stockCode", bean.stockCode())
        .number("stockUpLift", bean.stockUpLift())
        .number("stockPrice", bean.stockPrice())
        .add("selectType", "0")
        .add("groupPosition", "4");
  } else {
    return {};  // no writer for this group: nothing is stored
  }
  row.add("updateDate", updateDate()).add("updateTime", updateTime());
  return insertPairs(sql, kTableName, row.columns, row.values);
}

// Group 1 stores current price columns, while group 0 stores stkPrice, stkTTM and the other issue
// columns without curPri or change. Any other group gets no row.
VXSqlStatus PriceCach::cachNewShareModuleSql(const VXSqlTemplate& sql, const HQNormalBean& bean,
                                             int32_t groupPosition) const {
  RowBuilder row;
  if (groupPosition == 1) {
    row.add("stkCode", bean.stkCode())
        .add("stkName", bean.stkName())
        .add("market", bean.market())
        .add("stkMarket", bean.stkMarket())
        .number("lastEndPri", bean.lastEndPri())
        .add("stkFlag", bean.stkFlag())
        .add("type", bean.type())
        .number("curPri", bean.curPri())
        .number("change", bean.change())
        .number("changePer", bean.changePer())
        .number("_upaccumulativetotal", bean._upaccumulativetotal())
        .add("selectType", "1")
        .add("groupPosition", "1");
  } else if (groupPosition == 0) {
    row.add("stkCode", bean.stkCode())
        .add("stkName", bean.stkName())
        .add("market", bean.market())
        .add("stkFlag", bean.stkFlag())
        .add("stkDate", bean.stkDate())
        .number("stkPrice", bean.stkPrice())
        .number("stkTTM", bean.stkTTM())
        .number("stkIssuevol", bean.stkIssuevol())
        .number("stkOnline_vol", bean.stkOnline_vol())
        .number("stkRaise_funds", bean.stkRaise_funds())
        .number("stkOnline_unit", bean.stkOnline_unit())
        .number("stkMaxonline", bean.stkMaxonline())
        .add("selectType", "1")
        .add("groupPosition", "0");
  } else {
    return {};
  }
  row.add("updateDate", updateDate()).add("updateTime", updateTime());
  return insertPairs(sql, kTableName, row.columns, row.values);
}

// Unlike the two writers above, this takes any groupPosition and stores the same columns for each.
VXSqlStatus PriceCach::cachBondModuleSql(const VXSqlTemplate& sql, const HQNormalBean& bean,
                                         int32_t groupPosition) const {
  RowBuilder row;
  row.add("stkCode", bean.stkCode())
      .add("stkName", bean.stkName())
      .add("market", bean.market())
      .number("lastEndPri", bean.lastEndPri())
      .add("type", bean.type())
      .number("curPri", bean.curPri())
      .number("change", bean.change())
      .number("changePer", bean.changePer())
      .add("selectType", "2")
      .add("groupPosition", std::to_string(groupPosition))
      .add("updateDate", updateDate())
      .add("updateTime", updateTime());
  return insertPairs(sql, kTableName, row.columns, row.values);
}

// Inserts exactly the columns given: no selectType, groupPosition or stamps are added, so a caller
// who wants queryHQ to find the row must supply the first two.
VXSqlStatus PriceCach::InsertObj(const std::vector<std::string>& columns,
                                 const std::vector<std::string>& values) const {
  return insertPairs(*sqliteUtil_, kTableName, columns, values);
}

VXSqlStatus PriceCach::insertPairs(const VXSqlTemplate& sql, const std::string& table,
                                   const std::vector<std::string>& columns, const std::vector<std::string>& values) {
  // Checked before the loop, which indexes values by the position in columns and would otherwise
  // run past the end of a shorter list. Nothing is inserted in that case.
  if (columns.size() != values.size()) return {SQLITE_MISUSE, "columns and values differ in number"};
  Json row = Json::object();
  for (size_t i = 0; i < columns.size(); ++i) NSMutableDictionaryDataRow::setString(row, Json(values[i]), columns[i]);
  return sql.insertTable(table, row);
}
