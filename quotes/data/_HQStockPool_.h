#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Classes/AppEgine/Core/Other/RetryBackoff.h"
#include "quotes/data/HQPoolBeans.h"
#include "quotes/data/_HQDataService_.h"
#include "quotes/data/_HQDataService_delegate.h"
#include "quotes/data/_HQStockPoolDelegate.h"

// The stock and sector pool: the code table of every listed security (code,
// name, market, type, pinyin initials, favourite mark) and the sector
// table, so the quote screens can search, look up and mark securities
// without asking the server. The tables are process-wide: every pool object
// shares one stock array and one sector array. A pool made with
// initWithDelegate owns a quote request service through which it refreshes
// them; one made with init() has none and never asks the server.
//
// Threads: call everything on the main thread. The server's replies arrive
// on the service's queue; a new stock table is written to the quote
// database and indexed there, then swapped in whole on the main thread, so
// an array a screen holds never changes under it (only the entries'
// favourite marks do, on the main thread). The refresh stamps move only
// after a non-empty table has been committed to the database: a failed or
// empty reply keeps the old table and the refresh stays due. While it is
// due after such a reply, a pool with a request service asks again by
// itself, waiting longer after each failure (kRetryFirstSeconds doubling
// up to kRetryLongestSeconds), so a first launch without the server gets
// its table once the server is back.
class _HQStockPool_ : public _HQDataService_delegate, public std::enable_shared_from_this<_HQStockPool_> {
  struct Passkey {};

 public:
  using Stock = std::shared_ptr<_HQ_stock_base>;
  using Stocks = std::vector<Stock>;
  using Sector = std::shared_ptr<_HQ_bk_base>;
  using Sectors = std::vector<Sector>;

  // User-defaults dates of the last committed refresh of each table.
  static constexpr const char* kLastUpdateKey = "HQSTOCKPOOL_LASTUPDATE";
  static constexpr const char* kBKBaseLastUpdateKey = "HQSTOCKPOOL_BKBASE_LASTUPDATE";
  // Ages in whole seconds after which a table is due for a refresh.
  static constexpr int64_t kStockMaxAge = 1296000;  // 15 days
  static constexpr int64_t kBKBaseMaxAge = 604800;  // 7 days
  static constexpr int kBKPageSize = 15;
  static constexpr double kRetryFirstSeconds = 5;
  static constexpr double kRetryLongestSeconds = 300;

  // A pool with its own request service; the delegate is held weakly.
  static std::shared_ptr<_HQStockPool_> initWithDelegate(std::weak_ptr<_HQStockPoolDelegate> delegate);
  // A pool without a request service.
  static std::shared_ptr<_HQStockPool_> init();
  explicit _HQStockPool_(Passkey);

  // The shared stock array: loaded from the quote database when empty (and
  // requested from the server when the database has none), every entry's
  // favourite mark set from the favourites store ("1" or "0").
  std::shared_ptr<const Stocks> getStocksInPool();
  // The shared sector array, loaded from the stored sectors when empty (and
  // requested from the server when none are stored).
  std::shared_ptr<const Sectors> getBKBaseInPool();

  // Due when there is no stamp, it is more than the table's age old, or it
  // lies in the future.
  bool needUpdate() const;
  bool needUpdateBkBase() const;
  // The stock stamp as "yyyy-MM-dd hh:mm:ss" (12-hour clock, no day-half
  // mark); "" without one.
  std::string lastUpdate() const;

  // Ask the server for the tables (nothing without a request service).
  void updateStocksInPool();
  void updateBKBaseInPool();

  // The entries whose code or name contains the word, or, for entries not
  // of Hong Kong, whose pinyin initials contain the word in capitals;
  // Hong Kong entries first (sortArrayByMarket). Favourite marks are fresh.
  // An empty word finds nothing.
  Stocks findStocksByWord(const std::string& word);
  // Moves the Hong Kong entries to the front by exchanging each with the
  // entry at the front position, in place; returns the same list.
  static Stocks& sortArrayByMarket(Stocks& list);
  // At most `limit` matches in table order, the pinyin tested for every
  // market; a negative limit gives every match.
  Stocks findStocksByWordLimit(const std::string& word, int limit);
  // The first entry of getStocksInPool with this code and market, or null.
  Stock getStockByStkCode(const std::string& code, const std::string& market);

  // The favourites ("market:code") joined by "|".
  std::string getChoosedStks() const;
  // The codes of the favourite sectors joined by "|".
  std::string getChoosedBks() const;
  // The industry sectors (type "1") of getBKBaseInPool, in order.
  Sectors getHYArrFromBK();
  // One page (from 1) of 15 stored industry sectors.
  Sectors getHYArrFromBKOnPage(int page);

  // Request-service callbacks, on the service's queue.
  void hqDataServiceSucPoolData(bool suc, const std::vector<_HQ_stock_base>& data,
                                const std::string& errorMsg) override;
  void hqDataServiceSucBkBaseInfoData(bool suc, const std::vector<_HQ_bk_base>& data,
                                      const std::string& errorMsg) override;

  // Replaces the stock table with a received list: marks the favourites,
  // writes the table in one transaction and swaps the shared array on the
  // main thread (at once when called there); stamps the refresh only when
  // the table was committed. An empty list changes nothing. Any thread.
  void upadateStkPoll(const std::vector<_HQ_stock_base>& list);
  // Stamps the stock table as refreshed now.
  void updatePool();

  std::weak_ptr<_HQStockPoolDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<_HQStockPoolDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<_HQDataService_>& srv() const { return srv_; }
  void setSrv(std::shared_ptr<_HQDataService_> srv) { srv_ = std::move(srv); }

  // On the shared arrays as they are, loading nothing.
  // The first entry with this code and market, or null.
  static Stock getStockByStkCodeMarket(const std::string& code, const std::string& market);
  // "market:code" of every favourite entry, in order.
  static std::vector<std::string> getFocusStks();
  // The code of every favourite sector, in order.
  static std::vector<std::string> getFocusBK();
  // The first sector with this code, or null.
  static Sector getBKBaseByCode(const std::string& code);

  // Tests and benchmarks start from empty shared arrays.
  static void resetShared();

  // Whether the pool will ask for the stock table again by itself.
  bool isRetryScheduled() const { return retry_.isScheduled(); }

 private:
  // After a stock-table reply, on the main thread: ask again later while
  // the table is due, else stop asking.
  void retryWhileDue();

  std::weak_ptr<_HQStockPoolDelegate> delegate_;
  std::shared_ptr<_HQDataService_> srv_;
  RetryBackoff retry_{kRetryFirstSeconds, kRetryLongestSeconds};
};
