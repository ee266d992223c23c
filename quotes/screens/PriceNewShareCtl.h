#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quotes/data/_HQDataService_.h"
#include "quotes/data/_HQDataService_delegate.h"
#include "quotes/screens/PriceBaseViewController.h"
#include "quotes/screens/PriceListDelegates.h"
#include "quotes/screens/PriceNewShareView.h"

// The "新股" page, meant for a container screen: the subscription calendar
// (kept, not shown) and the quotes of recently listed shares ranked by
// their rise since issue, shown from the quote list cache when the view
// loads, then asked of the servers each time the page appears, on every
// pull-down and on the container's refresh. Every fresh list goes to the
// cache. Made with plain creation.
class PriceNewShareCtl : public PriceBaseViewController,
                         public PriceTableBaseViewDelegate,
                         public PullUpDownDelegate,
                         public PriceTableListViewDelegate,
                         public _HQDataService_delegate {
 public:
  static constexpr const char* kTitle = "新股";
  // Select type of the page's lists in the quote list cache.
  static constexpr int32_t kCacheSelectType = 1;
  static constexpr int32_t kQuoteRows = 20;

  PriceNewShareCtl();

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void drawView();
  void loadCach();
  // The calendar, then the quotes (sort field 1, ascending, 20 rows, page 1).
  void loadNewShareData();
  void doRefreshCurrCtlData();

  // Table.
  void pullDownRefreshIsDESCOrder(bool isDesc) override;
  void toMore(int32_t section) override;
  void doStockDetail(const std::shared_ptr<HQNormalBean>& bean, int32_t tableType) override;

  // Replies.
  void hqDataServiceSucNewShareDateListData(bool suc, const std::vector<std::shared_ptr<_NewShareDate_info_>>& data,
                                            const std::string& errorMsg) override;
  void hqDataServiceSucNewShareHQListData(bool suc, const StockInfos& data, const std::string& errorMsg) override;

  const std::shared_ptr<_HQDataService_>& service() const { return service_; }
  const std::shared_ptr<PriceNewShareView>& shareView() const { return shareView_; }

 private:
  _HQDataService_& requests();

  std::shared_ptr<_HQDataService_> service_;
  std::shared_ptr<PriceNewShareView> shareView_;
};
