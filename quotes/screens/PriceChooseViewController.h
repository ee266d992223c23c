#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "quotes/data/IIMitem.h"
#include "quotes/data/_HQDataService_.h"
#include "quotes/data/_HQDataService_delegate.h"
#include "quotes/data/_HQStockPoolDelegate.h"
#include "quotes/data/_HQStockPool_.h"
#include "quotes/screens/PriceBaseViewController.h"
#include "quotes/screens/PriceChooseDelegates.h"
#include "quotes/screens/PriceChooseView.h"
#include "quotes/screens/PriceEditChooseDelegates.h"
#include "quotes/screens/PriceListDelegates.h"
#include "quotes/screens/PriceSearchDelegates.h"

// The favourites page ("自选"), the quotes tab's first page: the favourites
// from the store, their quotes asked every 3 s while the page is shown
// (Shanghai and Shenzhen in one request, Hong Kong in another), sorting and
// the third-column kind, the search from the empty state, the editor from
// the tab's edit item and the detail of a row. The first time it is shown
// after the first launch it seeds the firm's own stock, the Shanghai
// composite and the Shenzhen component index.
class PriceChooseViewController : public PriceBaseViewController,
                                  public PriceChooseViewDelegate,
                                  public PriceEditChooseViewControllerDelegate,
                                  public PullUpDownDelegate,
                                  public PriceSearchLabelDelegate,
                                  public _HQDataService_delegate,
                                  public _HQStockPoolDelegate,
                                  public IIMitem {
 public:
  using Beans = std::vector<std::shared_ptr<_HQ_stock_info>>;
  static constexpr double kRefreshInterval = 3.0;
  static constexpr const char* kFirstLaunchKey = "fistLanuch";
  // The firm's own stock, listed in Shanghai.
  static constexpr const char* kFirmStockCode = "602088";
  static constexpr const char* kFirmStockName = "澄川证券";

  // Keeps the context and makes the service and the pool; call it once the
  // controller is owned by a shared pointer.
  void init(std::shared_ptr<AppContextImpl> context) override;

  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void isFirstLanuchApp();
  void updateData();
  // "SZSH" (market:code|...) and "HK" (code|...) of the list, in list order.
  static std::map<std::string, std::string> getChooseStks(const Beans& list);
  void doRefresh();
  void doRefreshCurrCtlData() override { doRefresh(); }
  void addNavigationBar();
  void doEdit();
  void doSearch();

  // Replies.
  void hqDataServiceSucStksInfoData(bool suc, const StockInfos& data, const std::string& errorMsg) override;
  void hqDataServiceSucAll_personDetailAllInfoData(bool suc, const StockInfos& data,
                                                   const std::string& errorMsg) override;
  void hqDataServiceSucSelStockInfoFromServer(bool suc, const StockInfos& data, const std::string& errorMsg) override;

  // PriceChooseViewDelegate.
  void doPriceSearch() override { doSearch(); }
  void doPriceDetail(const std::shared_ptr<_HQ_stock_info>& bean) override;
  // PriceEditChooseViewControllerDelegate.
  void reloadPriceEditChooseViewControllerDataList(const Beans& list) override;
  // PriceSearchLabelDelegate.
  void doPriceSearchLabel() override { doSearch(); }
  // PullUpDownDelegate.
  void pullDownRefreshIsDESCOrder(bool /*isDesc*/) override { doRefresh(); }

  // The quote push channel (nothing starts it in this application).
  void imctl_loginSuccess() override;
  void imctl_loginFail(const std::string& message) override;
  void stockInfoResultSuc(const HQ_push_trade_info& bean) override;
  void doSubscribe();
  void doCancelSubscribe();

  const Beans& dataList() const { return dataList_; }
  const std::shared_ptr<PriceChooseView>& priceChooseView() const { return priceChooseView_; }
  const std::shared_ptr<_HQDataService_>& service() const { return service_; }
  std::shared_ptr<PriceChooseViewController_Delegate> chooseMainDelegate() const { return chooseMainDelegate_.lock(); }
  void setChooseMainDelegate(std::weak_ptr<PriceChooseViewController_Delegate> delegate) {
    chooseMainDelegate_ = std::move(delegate);
  }
  bool isRefreshing() const { return chooseStockTimer_ && chooseStockTimer_->isValid(); }
  bool isLogin() const { return isLogin_; }

 private:
  void reply(bool suc, const StockInfos& data);
  // The stored favourites into the list; while the store cannot be read,
  // the key-value store's copy, and the page says so.
  void loadFavourites();
  void showList();
  // The controller whose navigation item the user sees: the tab, or this
  // page when it stands alone.
  std::shared_ptr<pf::ViewController> titleOwner();

  Beans dataList_;
  std::shared_ptr<_HQDataService_> service_;
  std::shared_ptr<_HQStockPool_> pool_;
  std::shared_ptr<PriceChooseView> priceChooseView_;
  std::weak_ptr<PriceChooseViewController_Delegate> chooseMainDelegate_;
  std::shared_ptr<pf::Timer> chooseStockTimer_;
  bool isLogin_ = false;
};
