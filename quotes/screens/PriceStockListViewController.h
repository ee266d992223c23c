#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "Classes/AppEgine/Core/Other/RetryBackoff.h"
#include "quotes/data/_HQDataService_.h"
#include "quotes/data/_HQDataService_delegate.h"
#include "quotes/screens/PriceBaseViewController.h"
#include "quotes/screens/PriceStockListView.h"
#include "quotes/screens/PriceTradeState.h"
#include "quotes/screens/_PriceStockListRefreshData_Delegate.h"

// The full-screen ranked list pushed from a group's "more": the
// Shanghai/Shenzhen rankings (family 0: 1 gainers, 2 losers, 3 turnover),
// the new shares (family 1: 0 calendar, 1 quotes) and the bonds (family 2:
// 0 convertible, 1 treasury, 2 corporate, 3 repurchase). Page 1 is asked
// with 20 rows more at every pull-up; the reply replaces the whole list.
// The money-flow kinds 5 and 6 are not offered: no request answers them.
// A failed load asks again by itself while the screen is shown, waiting
// longer after each failure in a row (kRetryFirstSeconds doubling up to
// kRetryLongestSeconds), and again when the screen comes back into view;
// an empty list says that loading failed meanwhile.
class PriceStockListViewController : public PriceBaseViewController,
                                     public _HQDataService_delegate,
                                     public _PriceStockListRefreshData_Delegate {
 public:
  using PriceBaseViewController::init;
  // Call once the screen is owned by a shared pointer: keeps the context,
  // the kind and the family, the first order and the request service.
  void init(std::shared_ptr<AppContextImpl> context, int32_t tableType, int32_t moduleType);

  static constexpr double kRetryFirstSeconds = 5;
  static constexpr double kRetryLongestSeconds = 60;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void addNavigationBar();
  // Announces loading and sends the screen's own kind (the kind argument
  // is not read) with this order, row count and page.
  void loadHttpDatawithType(int32_t tableType, bool isDesc, int32_t rowOfPage, int32_t curPage);
  void requestSzShIsDesc(bool isDesc, int32_t rowOfPage, int32_t curPage);
  void requestNewShareIsDesc(bool isDesc, int32_t rowOfPage, int32_t curPage);
  void requestBondIsDesc(bool isDesc, int32_t rowOfPage, int32_t curPage);
  void RefreshAction();
  void doRefresh();
  void doBack();

  // From the list view.
  void againHttpRequestDataWithType(int32_t tableType, bool isDesc, int32_t rowsOfPage, int32_t curPage) override;
  void doStockDetail(const std::shared_ptr<HQNormalBean>& bean, int32_t tableType) override;

  // Replies.
  void hqDataServiceSucUpStockListData(bool suc, const StockInfos& data, const std::string& errorMsg) override;
  void hqDataServiceSucDownStockListData(bool suc, const StockInfos& data, const std::string& errorMsg) override;
  void hqDataServiceSucStkSortDataHS(bool suc, const StockInfos& data, const std::string& errorMsg) override;
  void hqDataServiceSucNewShareHQListData(bool suc, const StockInfos& data, const std::string& errorMsg) override;
  void hqDataServiceSucNewShareDateListData(bool suc, const std::vector<std::shared_ptr<_NewShareDate_info_>>& data,
                                            const std::string& errorMsg) override;
  void hqDataServiceSucBondListData_21(bool suc, const StockInfos& data, const std::string& errorMsg) override;
  void hqDataServiceSucBondListData_22(bool suc, const StockInfos& data, const std::string& errorMsg) override;
  void hqDataServiceSucBondListData_23(bool suc, const StockInfos& data, const std::string& errorMsg) override;
  void hqDataServiceSucBondListData_24(bool suc, const StockInfos& data, const std::string& errorMsg) override;

  // The title of a list kind; "" for a kind without a list.
  static std::string titleOf(int32_t moduleType, int32_t tableType);
  // Rise over the issue price in percent; 0 without an issue price.
  static float totalChangeOf(float curPri, float issuePrice);

  int32_t moduleType() const { return moduleType_; }
  int32_t tableType() const { return tableType_; }
  bool isDesc() const { return isDesc_; }
  int32_t curRows() const { return curRows_; }
  int32_t curPage() const { return curPage_; }
  bool isLoadingHttp() const { return isLoadingHttp_; }
  // Whether the screen will ask again by itself after a failed load.
  bool isRetryScheduled() const { return retry_.isScheduled(); }
  const std::shared_ptr<_HQDataService_>& service() const { return service_; }
  const std::shared_ptr<PriceStockListView>& stockListView() const { return stockListView_; }

 private:
  void setNavigationTitle();
  // Shows a successful reply's rows; a failed or empty one ends the pull
  // indicators and keeps the rows.
  void listReply(bool suc, std::vector<std::shared_ptr<HQNormalBean>> beans, const std::string& errorMsg);
  // Quotes show no change before their first trade.
  template <class Bean>
  void takeReply(bool suc, const std::vector<std::shared_ptr<Bean>>& data, const std::string& errorMsg) {
    if constexpr (std::is_same_v<Bean, _HQ_stock_info>) {
      const std::vector<std::shared_ptr<Bean>> rows = quotesWithChangesOfTradesOnly(data);
      listReply(suc, {rows.begin(), rows.end()}, errorMsg);
    } else {
      listReply(suc, {data.begin(), data.end()}, errorMsg);
    }
  }

  int32_t moduleType_ = 0;
  int32_t tableType_ = 0;
  bool isDesc_ = true;
  int32_t curRows_ = PriceStockListView::kRowsStep;
  int32_t curPage_ = 1;
  bool isLoadingHttp_ = false;
  // The last reply failed: asked again on the backoff and on appearing.
  bool failed_ = false;
  RetryBackoff retry_{kRetryFirstSeconds, kRetryLongestSeconds};
  std::shared_ptr<_HQDataService_> service_;
  std::shared_ptr<PriceStockListView> stockListView_;
};
