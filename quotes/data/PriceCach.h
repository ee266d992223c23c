#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "quotes/data/HQNormalBean.h"
#include "store/VXSqlTemplate.h"

// The quote list cache: the last lists of the overview pages, kept in the
// table t_pricelist_info of the quote database ("HQ") so that a page can show
// them at once when it opens. A list is named by its select type (0 the
// Shanghai/Shenzhen overview, 1 new shares, 2 bonds) and group position.
//
// Writes run as barrier tasks on the concurrent queue "hq_price_cache", so
// they never overlap; each replaces its list in one transaction, so a reader
// on another thread sees the old list or the new one, never a part. Reads
// run at once on the caller's thread.
class PriceCach : public std::enable_shared_from_this<PriceCach> {
 public:
  using Beans = std::vector<std::shared_ptr<HQNormalBean>>;

  static constexpr const char* kTableName = "t_pricelist_info";

  // The single cache; made with its table and queue on first use.
  static std::shared_ptr<PriceCach> instance();
  // Tests start without a cache (the next instance() makes a new one).
  static void resetInstance();

  // Replaces the list (selectType, groupPosition) with `list`, in the
  // background; returns at once. An empty list leaves the cached one.
  void cachHQ(Beans list, int32_t selectType, int32_t groupPosition);
  // The cached list as beans keyed by lower-case column names, in the
  // order written; an empty list when nothing is cached.
  Beans queryHQ(int32_t selectType, int32_t groupPosition) const;
  // Deletes the rows of one list, at once.
  VXSqlStatus deleteCachSelectType(int32_t selectType, int32_t groupPosition) const;

  // Row writers of select types 0, 1 and 2 (quote figures as "%f" texts).
  VXSqlStatus cachSzShModuleSql(const HQNormalBean& bean, int32_t groupPosition) const;
  VXSqlStatus cachNewShareModuleSql(const HQNormalBean& bean, int32_t groupPosition) const;
  VXSqlStatus cachBondModuleSql(const HQNormalBean& bean, int32_t groupPosition) const;
  // Inserts one row of (column, value) pairs; lists of unequal length are
  // refused, a blank value is stored as "", an empty column name skipped.
  VXSqlStatus InsertObj(const std::vector<std::string>& columns, const std::vector<std::string>& values) const;
  VXSqlStatus creatDBTable() const;
  // InsertObj on any table (the favourites store shares it).
  static VXSqlStatus insertPairs(const VXSqlTemplate& sql, const std::string& table,
                                 const std::vector<std::string>& columns, const std::vector<std::string>& values);

  // Date ("yyyy-MM-dd") and time ("HH:mm:ss") of the last list write.
  std::string updateDate() const;
  std::string updateTime() const;

  const std::shared_ptr<VXSqlTemplate>& sqliteUtil() const { return sqliteUtil_; }
  const std::shared_ptr<pf::DispatchQueue>& queue() const { return queue_; }

  PriceCach();

 private:
  void writeList(const Beans& list, int32_t selectType, int32_t groupPosition);
  // The writers on a given template: a list write passes one bound to the
  // session that holds its transaction.
  VXSqlStatus deleteList(const VXSqlTemplate& sql, int32_t selectType, int32_t groupPosition) const;
  VXSqlStatus cachSzShModuleSql(const VXSqlTemplate& sql, const HQNormalBean& bean, int32_t groupPosition) const;
  VXSqlStatus cachNewShareModuleSql(const VXSqlTemplate& sql, const HQNormalBean& bean, int32_t groupPosition) const;
  VXSqlStatus cachBondModuleSql(const VXSqlTemplate& sql, const HQNormalBean& bean, int32_t groupPosition) const;

  std::shared_ptr<VXSqlTemplate> sqliteUtil_;
  std::shared_ptr<pf::DispatchQueue> queue_;
  mutable std::mutex stampMutex_;
  std::string updateDate_;
  std::string updateTime_;
};
