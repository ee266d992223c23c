#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "quotes/data/_HQDataService_.h"
#include "quotes/data/_HQDataService_delegate.h"
#include "quotes/screens/PriceBaseViewController.h"
#include "quotes/screens/PriceHKDListView.h"

// The full index list behind the Hong Kong page's "more", titled "指数":
// the quote lines of the 17 fixed indexes, asked when the view loads, on
// the refresh button, on every pull and on every press of the arrow. The
// request does not depend on rows, page or order, so every request
// returns the same lines.
class PriceHKDListViewController : public PriceBaseViewController,
                                   public _HQDataService_delegate,
                                   public PriceHKDListView_Delegate {
 public:
  static constexpr const char* kTitle = "指数";

  PriceHKDListViewController();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void addNavigationBar();
  void doBack();
  void doRefresh();
  // Announces loading and asks for the 17 indexes.
  void loadHttpData();

  // From the list view.
  void againHttpRequestDataWithType(int32_t type, bool isDesc, int32_t rowsOfPage, int32_t curPage) override;
  void doStockDetail(const std::shared_ptr<HQNormalBean>& bean, int32_t tableType) override;

  void hqDataServiceSucAll_personDetailAllInfoData(bool suc, const StockInfos& data,
                                                   const std::string& errorMsg) override;

  bool isLoadingHttp() const { return isLoadingHttp_; }
  bool isDesc() const { return isDesc_; }
  int32_t curRows() const { return curRows_; }
  int32_t curPage() const { return curPage_; }
  const std::shared_ptr<_HQDataService_>& service() const { return service_; }
  const std::shared_ptr<PriceHKDListView>& HKDListView() const { return HKDListView_; }

 private:
  _HQDataService_& requests();

  bool isLoadingHttp_ = false;
  bool isDesc_ = false;
  int32_t curRows_ = PriceHKDListView::kRowsStep;
  int32_t curPage_ = 1;
  std::shared_ptr<_HQDataService_> service_;
  std::shared_ptr<PriceHKDListView> HKDListView_;
};
