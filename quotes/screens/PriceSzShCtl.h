#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "quotes/data/_HQDataService_.h"
#include "quotes/data/_HQDataService_delegate.h"
#include "quotes/screens/PriceBaseViewController.h"
#include "quotes/screens/PriceLedPlateView.h"
#include "quotes/screens/PriceListDelegates.h"
#include "quotes/screens/PriceSzShTableView.h"

// The "沪深" page of the quotes tab: the three main indexes and the top
// gainers, losers and turnover, shown from the quote list cache at once
// and asked afresh every 20 s while the page is shown. Every fresh list
// goes to the cache. Made with plain creation; the tab shows it as a child.
// It answers a sector block's "more" and its sectors, but its table has no
// such block, so nothing reaches the sector lists from here.
class PriceSzShCtl : public PriceBaseViewController,
                     public PriceTableBaseViewDelegate,
                     public PriceTableListViewDelegate,
                     public PullUpDownDelegate,
                     public PriceSzShGridViewDelegate,
                     public PriceLedPlateViewDelegate,
                     public _HQDataService_delegate {
 public:
  static constexpr double kRefreshSeconds = 20.0;
  static constexpr const char* kTitle = "沪深";
  // Select type of the page's lists in the quote list cache.
  static constexpr int32_t kCacheSelectType = 0;
  // The section a sector block would take; "more" there opens the sectors.
  static constexpr int32_t kSectorSection = 4;

  PriceSzShCtl();

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void drawView();
  void loadCach();
  // The index grid, then the three rankings.
  void loadSzShData();
  void loadSzShDataWithStks(const std::string& stocks);
  void loadUpLeadingPlat();
  // The tab's refresh item.
  void doRefreshCurrCtlData();

  // Table and grid.
  void pullDownRefreshIsDESCOrder(bool isDesc) override;
  void toMore(int32_t section) override;
  void doStockList(int32_t kind) override;
  void doStockDetail(const std::shared_ptr<HQNormalBean>& bean, int32_t tableType) override;
  void doPriceDetail(const std::shared_ptr<HQNormalBean>& bean) override;
  // The sector ranking, and one sector's member stocks.
  void doPlateList();
  void doJump(const std::shared_ptr<HQNormalBean>& record) override;

  // Replies.
  void hqDataServiceSucStksInfoData(bool suc, const StockInfos& data, const std::string& errorMsg) override;
  void hqDataServiceSucUpStockListData(bool suc, const StockInfos& data, const std::string& errorMsg) override;
  void hqDataServiceSucDownStockListData(bool suc, const StockInfos& data, const std::string& errorMsg) override;
  void hqDataServiceSucStkSortDataHS(bool suc, const StockInfos& data, const std::string& errorMsg) override;

  // "SH:000001|SZ:399001|SZ:399006".
  static std::string indexStocks();

  const std::shared_ptr<_HQDataService_>& service() const { return service_; }
  const std::shared_ptr<PriceSzShTableView>& szShView() const { return szShView_; }
  const pf::TimerRef& priceSzShTimer() const { return priceSzShTimer_; }

 private:
  _HQDataService_& requests();
  // Section and cache group `group` ← a successful ranked reply.
  void fillRanking(int group, const StockInfos& data);
  // A ranking section's load failed: the page says so, and the section.
  void rankingFailed(int group, const std::string& log);

  std::shared_ptr<_HQDataService_> service_;
  std::shared_ptr<PriceSzShTableView> szShView_;
  pf::TimerRef priceSzShTimer_;
};
