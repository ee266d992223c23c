/*
 * Keeps gesture-password records in a database table behind one shared cache object. The
 * constructor fetches the "HQ" template and creates the table, so each later operation can rely on
 * both. Writes turn a record into a row keyed by column name, and reads turn a row back into a
 * record through recordOf. The object itself holds no records, so every query goes to the
 * database.
 */
#include "trade/TradeGesTureCache.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "store/VXSqlDBManager.h"

using Json = nlohmann::json;

namespace {

std::mutex& instanceMutex() {
  static std::mutex mutex;
  return mutex;
}

// Touch this pointer only while holding instanceMutex(); both functions that use it take the lock
// first.
std::shared_ptr<TradeGesTureCache>& instanceRef() {
  static std::shared_ptr<TradeGesTureCache> instance;
  return instance;
}

std::shared_ptr<TradeGesTureObj> recordOf(const VXSqlRow& row) {
  auto obj = std::make_shared<TradeGesTureObj>();
  Json dictionary = Json::object();
  // Keys are copied unchanged. The record's getters look for lower-case ones such as "handpwd", so
  // the row must already carry them in that form.
  for (const auto& [key, value] : row) dictionary[key] = value;
  obj->setDictionary(dictionary);
  return obj;
}

}  // namespace

std::shared_ptr<TradeGesTureCache> TradeGesTureCache::instance() {
  std::lock_guard lock(instanceMutex());
  // The constructor runs under the lock, so it must not call instance() itself: the mutex is not
  // recursive and the call would block for good.
  if (!instanceRef()) instanceRef() = std::make_shared<TradeGesTureCache>();
  return instanceRef();
}

void TradeGesTureCache::resetInstance() {
  std::lock_guard lock(instanceMutex());
  // Only the shared reference goes. The table keeps its rows, and a caller still holding the old
  // pointer can go on using it.
  instanceRef().reset();
}

TradeGesTureCache::TradeGesTureCache() : sqliteUtil_(VXSqlDBManager::shareInstance()->getSqlTemplate("HQ")) {
  creatDBTable();
}

void TradeGesTureCache::creatDBTable() const {
  sqliteUtil_->updateSql(
      " create table if not exists trade_user_gestrue_info (userId TEXT,tradeLoginPwd TEXT, handPwd TEXT, enable TEXT,"
      " primary key (userId));");
}

void TradeGesTureCache::cachTradeGesTureObj(const std::shared_ptr<TradeGesTureObj>& obj) const {
  if (!obj) return;
  // The row is built from the getters because the columns are spelled "userId" and "handPwd",
  // unlike the record's inner keys.
  sqliteUtil_->insertTable(kTableName, Json{{"userId", obj->userId()},
                                            {"tradeLoginPwd", obj->tradeLoginPwd()},
                                            {"handPwd", obj->handPwd()},
                                            {"enable", obj->enable()}});
}

void TradeGesTureCache::InsertObj(const std::vector<std::string>& columns,
                                  const std::vector<std::string>& values) const {
  Json row = Json::object();
  // Stops at the shorter list: three columns with two values store two. A column named twice keeps
  // its last value.
  for (size_t i = 0; i < columns.size() && i < values.size(); ++i) row[columns[i]] = values[i];
  sqliteUtil_->insertTable(kTableName, row);
}

std::shared_ptr<TradeGesTureObj> TradeGesTureCache::queryTradeGesTureObj() const {
  auto rows = sqliteUtil_->query("select * from trade_user_gestrue_info");
  if (!rows) return nullptr;
  for (const auto& row : *rows) {
    auto obj = recordOf(row);
    // Several users can be enabled at once, since updating one leaves the others alone; the first
    // row returned wins.
    if (obj->enable() == "1") return obj;
  }
  return nullptr;
}

std::shared_ptr<TradeGesTureObj> TradeGesTureCache::queryTradeGesTureObj(const std::string& userId) const {
  auto row = sqliteUtil_->queryMap("select * from trade_user_gestrue_info where userId = ?", {userId});
  if (!row) return nullptr;
  return recordOf(*row);
}

void TradeGesTureCache::updateTradeGesTureObj(const std::string& userId, const std::string& enable) const {
  // The arguments follow the question marks, so enable comes before userId. For a user without a
  // row nothing is updated and none is created.
  sqliteUtil_->updateSql("update trade_user_gestrue_info set enable = ? where userId = ? ", {enable, userId});
}

void TradeGesTureCache::deleteAll() const { sqliteUtil_->updateSql("delete from trade_user_gestrue_info where 1=1"); }
