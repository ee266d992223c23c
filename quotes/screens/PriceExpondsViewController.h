#pragma once

#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "quotes/data/_HQDataService_.h"
#include "quotes/data/_HQDataService_delegate.h"
#include "quotes/screens/PriceBaseViewController.h"
#include "quotes/screens/PriceExpondsView.h"
#include "quotes/screens/PriceListDelegates.h"

// The "指数" page of the quotes tab: 17 fixed Shanghai and Shenzhen indexes
// with their level and change, asked again every 20 s while the page is
// shown. Made with plain creation; the tab shows it as a child.
class PriceExpondsViewController : public PriceBaseViewController,
                                   public PriceTableBaseViewDelegate,
                                   public PriceTableListViewDelegate,
                                   public PullUpDownDelegate,
                                   public _HQDataService_delegate {
 public:
  static constexpr double kRefreshSeconds = 20.0;
  static constexpr const char* kTitle = "指数";

  PriceExpondsViewController();

  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void drawView();
  void loadHttpData();
  // The tab's refresh item.
  void doRefreshCurrCtlData();

  void pullDownRefreshIsDESCOrder(bool isDesc) override;
  // The index page has no longer list.
  void toMore(int32_t /*section*/) override {}
  void doStockDetail(const std::shared_ptr<HQNormalBean>& bean, int32_t tableType) override;

  void hqDataServiceSucAll_personDetailAllInfoData(bool suc, const StockInfos& data,
                                                   const std::string& errorMsg) override;

  // The 17 indexes as market:code joined by "|", in the order shown.
  static std::string indexStocks();

  const std::shared_ptr<_HQDataService_>& service() const { return service_; }
  const std::shared_ptr<PriceExpondsView>& priceExpondsView() const { return priceExpondsView_; }
  const pf::TimerRef& priceExpondTimer() const { return priceExpondTimer_; }

 private:
  _HQDataService_& requests();

  std::shared_ptr<_HQDataService_> service_;
  std::shared_ptr<PriceExpondsView> priceExpondsView_;
  pf::TimerRef priceExpondTimer_;
};
