#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "quotes/screens/PriceBaseViewController.h"
#include "quotes/screens/PriceChooseDelegates.h"

class PriceChooseViewController;
class PriceExpondsViewController;
class PriceSzShCtl;

// The quotes tab (module `price`): three pages under a segmented control,
// "自选" (favourites, shown first), "沪深" and "指数", switched by the
// control or by swipes, each a child controller whose view stands in the
// content area; search and refresh items on the right of the navigation
// bar and, while the favourites list something, an edit item on the left.
//
// A page switch runs a 0.3 s child transition. One asked for while a
// transition runs is not started from a half-replaced content area: the
// last one asked for is kept and starts from the page then shown when the
// running transition ends, so the control, the index and the page shown
// agree once the switching has settled.
class PriceViewController : public PriceBaseViewController, public PriceChooseViewController_Delegate {
 public:
  static constexpr double kTransitionSeconds = 0.3;
  static constexpr int kTopBarTag = 2;

  // Keeps the context; call it once the controller is owned by a shared
  // pointer.
  void init(std::shared_ptr<AppContextImpl> context) override;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void drawNavView();
  void addToolBar(const std::vector<std::string>& titles);
  void addCtl();
  void addTopSearchBar();

  void changeTab(int index);
  void changeCtl(const std::shared_ptr<PriceBaseViewController>& page);
  void swipeCtl(pf::SwipeGestureRecognizer& recognizer);

  void doSearch();
  void doRefresh();
  void doEdit();
  void changeNavigationBar() override;

  int curIndex() const { return curIndex_; }
  const std::shared_ptr<pf::SegmentedControl>& topBar() const { return topBar_; }
  const std::shared_ptr<PriceChooseViewController>& priceChooseCtl() const { return priceChooseCtl_; }
  const std::shared_ptr<PriceSzShCtl>& priceSzShCtl() const { return priceSzShCtl_; }
  const std::shared_ptr<PriceExpondsViewController>& priceExpondsCtl() const { return priceExpondsCtl_; }
  const std::shared_ptr<PriceBaseViewController>& currentCtl() const { return currentCtl_; }
  const std::shared_ptr<pf::ScrollView>& priceContentView() const { return priceContentView_; }
  bool isSwitching() const { return switching_; }

 private:
  std::shared_ptr<PriceBaseViewController> pageAt(int index) const;

  std::shared_ptr<pf::SegmentedControl> topBar_;
  int curIndex_ = 0;
  std::shared_ptr<PriceChooseViewController> priceChooseCtl_;
  std::shared_ptr<PriceSzShCtl> priceSzShCtl_;
  std::shared_ptr<PriceExpondsViewController> priceExpondsCtl_;
  std::shared_ptr<PriceBaseViewController> currentCtl_;
  std::shared_ptr<pf::ScrollView> priceContentView_;
  std::shared_ptr<pf::SwipeGestureRecognizer> swipeLeft_;
  std::shared_ptr<pf::SwipeGestureRecognizer> swipeRight_;
  bool switching_ = false;
  std::shared_ptr<PriceBaseViewController> pendingCtl_;
};
