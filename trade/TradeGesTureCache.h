#pragma once

#include <memory>
#include <string>
#include <vector>

#include "store/VXSqlTemplate.h"
#include "trade/TradeGesTureObj.h"

// The gesture-password records, one per user, in the table
// trade_user_gestrue_info of the quote database ("HQ"). A record written
// for a user replaces that user's earlier one. Values always travel as
// bound arguments, so any user id is safe. Database errors are not
// reported: the operation has no effect, a query gives nothing.
class TradeGesTureCache {
 public:
  static constexpr const char* kTableName = "trade_user_gestrue_info";

  // The one cache, made with its table on first use.
  static std::shared_ptr<TradeGesTureCache> instance();
  // Tests start without a cache (the next instance() makes a new one).
  static void resetInstance();

  TradeGesTureCache();

  void creatDBTable() const;
  // Stores the record's userId, tradeLoginPwd, handPwd and enable; nothing
  // for a null record.
  void cachTradeGesTureObj(const std::shared_ptr<TradeGesTureObj>& obj) const;
  // Stores one row whose i-th column takes the i-th value (columns without
  // a value are left out; unsafe column names are refused).
  void InsertObj(const std::vector<std::string>& columns, const std::vector<std::string>& values) const;
  // The first record whose enable is "1", in table order; null when none.
  std::shared_ptr<TradeGesTureObj> queryTradeGesTureObj() const;
  // The user's record; null when there is none.
  std::shared_ptr<TradeGesTureObj> queryTradeGesTureObj(const std::string& userId) const;
  void updateTradeGesTureObj(const std::string& userId, const std::string& enable) const;
  void deleteAll() const;

 private:
  std::shared_ptr<VXSqlTemplate> sqliteUtil_;
};
