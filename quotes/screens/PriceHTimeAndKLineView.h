#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/GestureRecognizer.h"
#include "quotes/charts/KLineSimpleChartDeletate.h"
#include "quotes/screens/PriceChartPanelBase.h"
#include "quotes/screens/PriceH_NavigationTitleView.h"

// What the landscape charts ask of their screen.
class PriceHTimeAndKLineViewDelegate {
 public:
  virtual ~PriceHTimeAndKLineViewDelegate() = default;
  virtual void doBack() = 0;
  virtual void doH_refresh() = 0;
};

// The chart panel of the landscape stock detail, full screen: a title bar
// (back area, the stock's name, code and quote, a refresh button that
// shows a busy indicator while asked to), the charts in their landscape
// layouts (the K-line chart zooms by pinch and shows a cross-hair), the tab
// bar at the bottom, the ex-rights menu and two side buttons that step the
// K-line window one bar at a time, every 0.1 s while held.
//
// Otherwise as the portrait panel, except: no order book on screen, no
// chart opens anything when tapped, the tab choice is not reported, an
// adjustment keeps the K-line window, and an adjusted series that cannot be
// computed yet shows the unadjusted bars. New data redraws the chart shown
// and keeps the K-line window (a window at the newest bar follows a new
// bar) and an open menu.
class PriceHTimeAndKLineView : public PriceChartPanelBase, public KLineSimpleChartDeletate {
  struct Passkey {};

 public:
  static constexpr float kTitleHeight = 44;
  static constexpr float kTabsHeight = 40;
  static constexpr double kMoveSeconds = 0.1;
  static constexpr double kLongPressSeconds = 0.5;

  // `hasStallView` and `hasFiveDay` are not used: the order book is never
  // shown and the five-day tab depends only on the market. `HMSeg_index`
  // is the tab shown first.
  static std::shared_ptr<PriceHTimeAndKLineView> initWithFrame(const pf::Rect& frame, bool hasStallView,
                                                               std::weak_ptr<PriceHTimeAndKLineViewDelegate> delegate,
                                                               std::shared_ptr<_HQ_stock_info> priceData,
                                                               int32_t HMSeg_index, bool isIndex, bool hasFiveDay);
  PriceHTimeAndKLineView(Passkey, const pf::Rect& frame, std::weak_ptr<PriceHTimeAndKLineViewDelegate> delegate,
                         std::shared_ptr<_HQ_stock_info> priceData, int32_t HMSeg_index, bool isIndex);
  ~PriceHTimeAndKLineView() override;

  // New bars of any kind redraw the chart shown.
  void kChartUpdateItems(const std::vector<KLineSimpleItem>& items, const std::string& kind) override;
  // The new quote to the title.
  void updateH_NavgationData(std::shared_ptr<_HQ_stock_info> priceInfo);
  // The busy indicator in place of the refresh button's image, or back.
  void showActityView(bool show);

  // Closes the menu and shows the tab; the first call after construction
  // shows the tab given then.
  void selectTimeAndKline(int32_t index) override;
  // One bar towards the newest (left button) or the oldest (right button).
  void doVolLeftBut(pf::Button& button) override;
  void doVolRightBut(pf::Button& button) override;
  // Long presses on the side buttons: stepping every 0.1 s from the
  // recognition until the press ends or is cancelled.
  void longPressleft(pf::GestureRecognizer& recognizer);
  void longPressright(pf::GestureRecognizer& recognizer);
  void doBack();
  void doRefresh();

  // K-line chart delegate: a touch on the chart closes the menu.
  void doScaleToLarger() override {}
  void doScaleToSmaller() override {}
  void kLineChartBeginTouch(KLineSimpleChartView& chart) override;

  void didMoveToWindow() override;

  // Properties.
  int32_t HMSeg_index() const { return segIndex_; }
  bool isFirstShow() const { return isFirstShow_; }
  bool isIndex() const { return isIndex_; }
  bool hasStallView() const { return false; }
  std::shared_ptr<PriceHTimeAndKLineViewDelegate> HTimeAndKLineViewDelegate() const { return delegate_.lock(); }
  void setHTimeAndKLineViewDelegate(std::weak_ptr<PriceHTimeAndKLineViewDelegate> d) { delegate_ = std::move(d); }
  const std::shared_ptr<pf::View>& navView() const { return navView_; }
  const std::shared_ptr<PriceH_NavigationTitleView>& H_NavigationTitleView() const { return titleView_; }
  const std::shared_ptr<pf::Button>& rightBut() const { return rightBut_; }
  const std::shared_ptr<pf::View>& backArea() const { return backArea_; }
  const std::shared_ptr<pf::View>& refreshArea() const { return refreshArea_; }
  const std::shared_ptr<pf::ActivityIndicatorView>& activityView() const { return activityView_; }
  const pf::TimerRef& moveTimer() const { return moveTimer_; }

 private:
  void loadChildView();
  void addNagationTitle();
  void holdSideButton(pf::GestureRecognizer& recognizer, bool left);
  void stopMoving();

  bool isFirstShow_ = true;
  bool isIndex_;
  std::weak_ptr<PriceHTimeAndKLineViewDelegate> delegate_;
  std::shared_ptr<pf::View> navView_;
  std::shared_ptr<PriceH_NavigationTitleView> titleView_;
  std::shared_ptr<pf::Button> rightBut_;
  std::shared_ptr<pf::View> backArea_;
  std::shared_ptr<pf::View> refreshArea_;
  std::shared_ptr<pf::ActivityIndicatorView> activityView_;
  pf::TimerRef moveTimer_;
};
