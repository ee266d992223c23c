#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "quotes/data/_HQDataService_.h"
#include "quotes/data/_HQDataService_delegate.h"
#include "quotes/screens/PriceBaseViewController.h"
#include "quotes/screens/PriceListDelegates.h"
#include "quotes/screens/PricePlatStockListView.h"

// The member stocks of one sector, titled with its name: 20 rows of page 1
// by the change, 20 more per pull-up; a row opens the stock detail.
class PricePlateStockListController : public PriceBaseViewController,
                                      public _HQDataService_delegate,
                                      public PullUpDownDelegate {
 public:
  static constexpr int32_t kFirstRows = 20;

  using PriceBaseViewController::init;
  // Call once the screen is owned by a shared pointer.
  void init(std::shared_ptr<AppContextImpl> context) override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // Asks page 1 of the sector's members with this many rows in this order.
  void loadBKStockList(int32_t rows, bool isDesc);
  void doRefresh();
  void doBack();

  void pullDownRefreshIsDESCOrder(bool isDesc) override;
  void pullUpGetData(int32_t rows, bool isDesc) override;
  // Opens the stock detail of the member.
  void doJump(const std::shared_ptr<HQNormalBean>& bean) override;

  void hqDataServiceSucBkStkSortData(bool suc, const StockInfos& data, const std::string& errorMsg) override;

  // The sector record; set before the view loads.
  const std::shared_ptr<HQNormalBean>& data() const { return data_; }
  void setData(std::shared_ptr<HQNormalBean> record) { data_ = std::move(record); }
  int32_t curHttp_rows() const { return curHttp_rows_; }
  bool isDesc() const { return isDesc_; }
  const std::shared_ptr<_HQDataService_>& service() const { return service_; }
  const std::shared_ptr<PricePlatStockListView>& plateStockListView() const { return plateStockListView_; }

 private:
  int32_t curHttp_rows_ = kFirstRows;
  bool isDesc_ = true;
  std::shared_ptr<_HQDataService_> service_;
  std::shared_ptr<PricePlatStockListView> plateStockListView_;
  std::shared_ptr<HQNormalBean> data_;
};
