#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "quotes/data/_HQDataService_.h"
#include "quotes/data/_HQDataService_delegate.h"
#include "quotes/screens/PriceBaseViewController.h"
#include "quotes/screens/PriceListDelegates.h"
#include "quotes/screens/PricebondView.h"

// The bond page of a container screen, titled "债券" on its parent: four
// groups of five bonds, convertible (section 0, server type 23), treasury
// (1, type 21), corporate (2, type 22) and repurchase (3, type 24), shown
// from the list cache first (select type 2, the section as group), then
// asked from the server whenever the page appears, on a pull-down and when
// the container refreshes. Each group's reply replaces that group and its
// cache.
class PriceBondCtl : public PriceBaseViewController,
                     public PriceTableBaseViewDelegate,
                     public PriceTableListViewDelegate,
                     public PullUpDownDelegate,
                     public _HQDataService_delegate {
 public:
  static constexpr const char* kTitle = "债券";
  static constexpr int32_t kCacheSelectType = 2;
  static constexpr int32_t kRows = 5;
  // The ranked list family of the bonds.
  static constexpr int32_t kBondModule = 2;

  PriceBondCtl();

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void drawView();
  void loadCach();
  void loadBondData();
  void doRefreshCurrCtlData();

  void pullDownRefreshIsDESCOrder(bool isDesc) override;
  void toMore(int32_t section) override;
  void doStockDetail(const std::shared_ptr<HQNormalBean>& bean, int32_t tableType) override;

  void hqDataServiceSucBondListData_21(bool suc, const StockInfos& data, const std::string& errorMsg) override;
  void hqDataServiceSucBondListData_22(bool suc, const StockInfos& data, const std::string& errorMsg) override;
  void hqDataServiceSucBondListData_23(bool suc, const StockInfos& data, const std::string& errorMsg) override;
  void hqDataServiceSucBondListData_24(bool suc, const StockInfos& data, const std::string& errorMsg) override;

  const std::shared_ptr<_HQDataService_>& service() const { return service_; }
  const std::shared_ptr<PricebondView>& bondView() const { return bondView_; }

 private:
  _HQDataService_& requests();
  // A group's reply: its section and cache, or the table's failure path.
  void takeGroup(bool suc, const StockInfos& data, int section);

  std::shared_ptr<_HQDataService_> service_;
  std::shared_ptr<PricebondView> bondView_;
};
