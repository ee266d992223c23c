#pragma once

#include <memory>
#include <vector>

#include "quotes/data/_HQDataService_.h"
#include "quotes/data/_HQDataService_delegate.h"
#include "quotes/screens/PriceBaseViewController.h"
#include "quotes/screens/PriceEditChooseDelegates.h"
#include "quotes/screens/PriceEditChooseView.h"

// The favourites editor, pushed from the favourites page: drag rows into a
// new order, tick rows and delete them. "完成" (the only way back) hands
// the order shown to the delegate, which stores it. While the editor shows,
// the tab bar is hidden and the side drawer takes no gestures; leaving
// writes the order under "kStkPoolChoose" and gives both back.
class PriceEditChooseViewController : public PriceBaseViewController, public _HQDataService_delegate {
 public:
  using Beans = std::vector<std::shared_ptr<_HQ_stock_info>>;
  static constexpr uint32_t kOpenGestures = 14;
  static constexpr uint32_t kCloseGestures = 126;

  // Call them once the controller is owned by a shared pointer.
  void init(std::shared_ptr<AppContextImpl> context) override;
  void init(std::shared_ptr<AppContextImpl> context, Beans dataList);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void addNavigationBar();

  void doCommitAciton();
  void doDeletAction();

  const Beans& dataList() const { return dataList_; }
  const std::shared_ptr<PriceEditChooseView>& priceEditChooseView() const { return priceEditChooseView_; }
  std::shared_ptr<PriceEditChooseViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PriceEditChooseViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

 private:
  void setDrawerGestures(uint32_t open, uint32_t close);
  void fitEditorBelowBars();

  Beans dataList_;
  std::shared_ptr<_HQDataService_> service_;
  std::shared_ptr<PriceEditChooseView> priceEditChooseView_;
  std::weak_ptr<PriceEditChooseViewControllerDelegate> delegate_;
};
