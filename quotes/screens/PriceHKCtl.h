#pragma once

#include <memory>
#include <string>

#include "quotes/data/_HQDataService_.h"
#include "quotes/data/_HQDataService_delegate.h"
#include "quotes/screens/PriceBaseViewController.h"
#include "quotes/screens/PriceHKView.h"
#include "quotes/screens/PriceListDelegates.h"

// The index list as a page of a Hong Kong container: the same 17 indexes,
// asked when the page appears and on a pull-down, with three decimals;
// its "more" opens the Hong Kong list.
class PriceHKCtl : public PriceBaseViewController,
                   public PriceTableBaseViewDelegate,
                   public PriceTableListViewDelegate,
                   public PullUpDownDelegate,
                   public _HQDataService_delegate {
 public:
  static constexpr const char* kTitle = "指数";

  PriceHKCtl();

  void loadView() override;
  void viewWillAppear(bool animated) override;

  void drawView();
  void loadHttpData();
  void doRefreshCurrCtlData();

  void pullDownRefreshIsDESCOrder(bool isDesc) override;
  // "more" of any section: the Hong Kong list.
  void toMore(int32_t section) override;
  void doStockDetail(const std::shared_ptr<HQNormalBean>& bean, int32_t tableType) override;

  void hqDataServiceSucAll_personDetailAllInfoData(bool suc, const StockInfos& data,
                                                   const std::string& errorMsg) override;

  const std::shared_ptr<_HQDataService_>& service() const { return service_; }
  const std::shared_ptr<PriceHKView>& HKView() const { return HKView_; }

 private:
  _HQDataService_& requests();

  std::shared_ptr<_HQDataService_> service_;
  std::shared_ptr<PriceHKView> HKView_;
};
