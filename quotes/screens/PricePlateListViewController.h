#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "quotes/data/_HQDataService_.h"
#include "quotes/data/_HQDataService_delegate.h"
#include "quotes/screens/PriceBaseViewController.h"
#include "quotes/screens/PriceListDelegates.h"
#include "quotes/screens/PricePlateListView.h"

// The sector ranking screen "沪深板块": every row a sector with its change
// and its leading stock, 20 rows of page 1 at first and 20 more per
// pull-up; a row opens the sector's members.
class PricePlateListViewController : public PriceBaseViewController,
                                     public _HQDataService_delegate,
                                     public PullUpDownDelegate {
 public:
  static constexpr const char* kTitle = "沪深板块";
  static constexpr int32_t kFirstRows = 20;

  using PriceBaseViewController::init;
  // Call once the screen is owned by a shared pointer: keeps the context
  // and makes the request service.
  void init(std::shared_ptr<AppContextImpl> context) override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // Asks page 1 with this many rows in this order (by the change).
  void loadUpLeadingPlat(int32_t rows, bool isDesc);
  void doRefresh();
  void doBack();

  void pullDownRefreshIsDESCOrder(bool isDesc) override;
  void pullUpGetData(int32_t rows, bool isDesc) override;
  // Opens the members of the sector.
  void doJump(const std::shared_ptr<HQNormalBean>& record) override;

  void hqDataServiceSucUpLeadPlatData(bool suc, const std::vector<std::shared_ptr<_HQ_UpLeadingPlat_info>>& data,
                                      const std::string& errorMsg) override;

  int32_t curHttp_rows() const { return curHttp_rows_; }
  const std::shared_ptr<_HQDataService_>& service() const { return service_; }
  const std::shared_ptr<PricePlateListView>& plateListView() const { return plateListView_; }

 private:
  int32_t curHttp_rows_ = kFirstRows;
  std::shared_ptr<_HQDataService_> service_;
  std::shared_ptr<PricePlateListView> plateListView_;
};
