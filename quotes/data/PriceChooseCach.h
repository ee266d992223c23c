#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "quotes/data/_HQ_stock_info.h"
#include "store/VXSqlTemplate.h"

// The favourites store: the user's favourite securities with their last
// quote figures in the table t_choose_pricelist_info of the quote database
// ("HQ"). A favourite is keyed by market and code, so it can still be
// updated and removed after the security is renamed. The row order is the
// order of the favourites list: a replaced row moves to the end.
// Each change of the list counts itself in the same transaction (table
// t_choose_pricelist_count, one row), so the file tells which change it
// holds: one that lost its last commits (its write-ahead log lost) tells an
// older count than the key-value store's copy of the list written after.
// Earlier builds neither wrote nor read that table: a file without it holds
// count 0.
// Every call runs at once on the caller's thread.
class PriceChooseCach {
 public:
  using Beans = std::vector<std::shared_ptr<_HQ_stock_info>>;

  static constexpr const char* kTableName = "t_choose_pricelist_info";
  static constexpr const char* kCountTableName = "t_choose_pricelist_count";
  // The table's definition, made only when the table is missing.
  static std::string createTableSQL();
  // The row of a favourite as the table stores it.
  static nlohmann::json rowOf(const _HQ_stock_info& bean);

  // The single store; made with its table on first use.
  static std::shared_ptr<PriceChooseCach> instance();
  // Tests start without a store (the next instance() makes a new one, not
  // behind its copy).
  static void resetInstance();

  // Inserts or replaces the bean's row (texts stkCode, stkName, type,
  // market; curPri, change, changePer, totalMarketCap as "%f"). A null
  // bean does nothing.
  VXSqlStatus cachChooseHQStock(const std::shared_ptr<_HQ_stock_info>& bean) const;
  // cachChooseHQStock for each bean in order, in one transaction.
  VXSqlStatus insertCachChooseHQList(const Beans& list) const;
  // Updates the row with the bean's market and code; no row, no change.
  VXSqlStatus cachUpdataChooseHQStock(const std::shared_ptr<_HQ_stock_info>& bean) const;
  VXSqlStatus cachChooseHQList(const Beans& list) const;
  // Every favourite in list order; none when the store cannot be read.
  Beans queryChooseHQ() const;
  // Every favourite in list order; nothing when the store cannot be read
  // (its database unusable, or behind its copy), which is not the same as
  // no favourite. A database that reads but lacks the table holds none,
  // unless the key-value store's copy lists favourites: then the table
  // could not be made again after the file was lost, and the store cannot
  // be read.
  std::optional<Beans> readChooseHQ() const;
  // The market and code of every favourite in list order, read alone;
  // nothing when the store cannot be read, as readChooseHQ.
  using Key = std::pair<std::string, std::string>;
  std::optional<std::vector<Key>> readChooseKeys() const;
  // The list's keys in order and the count of the change that made it,
  // read together; nothing when the store cannot be read.
  struct Listed {
    std::vector<Key> keys;
    int64_t count = 0;
  };
  std::optional<Listed> readListed() const;
  static std::optional<Listed> readListed(VXSqlSession& session);
  // Sets the change count; run it in the transaction of the change.
  static VXSqlStatus setChangeCount(VXSqlSession& session, int64_t count);
  // The count after `count`: at the top of its range it stays there, so a
  // count never falls below one it followed.
  static int64_t nextCount(int64_t count);
  // Set when the store may be behind the key-value store's copy: the copy
  // holds a later change and the store took no write of it (storage
  // read-only), or the store could not be read when the two were to be
  // brought in line (at launch), so nothing tells. Until they are in line
  // the store reads as unreadable, so that the screens show and mark the
  // copy's list, no change is made on the store's older list, and the
  // copy is never written from it. Any thread.
  static void setBehindCopy(bool behind);
  static bool behindCopy();
  // Whether the store can be read for a change, on the main thread. A
  // store that cannot be read, may be behind its copy, or has no table, is
  // first brought in line with the copy once more, as at launch
  // (HQDatabaseRecovery::settle): storage that took no write or could not
  // be read then (full, read-only, unreachable) may take it now, and the
  // change is then made on the copy's list, none of it lost. A connection
  // opened while the storage took no write is opened again first.
  bool readableForChange() const;
  Beans queryChooseHQByUserId(const std::string& userId) const;
  // Removes the favourite with this market and code.
  VXSqlStatus deleteChooseCacheMarketCode(const std::string& market, const std::string& stkCode) const;
  VXSqlStatus deleteAll() const;
  void deleteUserChooseCache(const std::string& /*userId*/) const {}
  VXSqlStatus InsertObj(const std::vector<std::string>& columns, const std::vector<std::string>& values) const;
  // Creates the table when missing; a table of an earlier version, keyed
  // by code and name, is rebuilt keyed by market and code (rows and their
  // order kept; of two rows for one security the later one stays).
  VXSqlStatus creatDBTable() const;

  const std::shared_ptr<VXSqlTemplate>& sqliteUtil() const { return sqliteUtil_; }

  PriceChooseCach();

 private:
  std::optional<Beans> beansOf(const std::string& sql, const VXSqlArgs& args) const;
  // Runs `change` and counts it, in one transaction on one session.
  using Session = std::shared_ptr<VXSqlSession>;
  VXSqlStatus changeList(const std::function<VXSqlStatus(const Session&)>& change) const;

  std::shared_ptr<VXSqlTemplate> sqliteUtil_;
};
