#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"
#include "quotes/charts/KLineSimpleChartConf.h"
#include "quotes/charts/KLineSimpleChartDeletate.h"
#include "quotes/charts/KLineSimpleItem.h"
#include "quotes/charts/KLineSimpleNoticeView.h"
#include "quotes/charts/KLineSimpleTitleView.h"

namespace pf {
class PinchGestureRecognizer;
}

// The candlestick chart of the stock-detail screens: a price pane with the
// candles, high and low marks and four moving-average lines, and below it
// one lower pane showing volume, MACD or KDJ (`change` modulo 3).
//
// Layout modes (`showAll`): 0 full, 1 portrait panel, 2 landscape panel.
// Only mode 2 zooms by pinch and shows a cross-hair with the hint box while
// a finger is on the chart; modes 0 and 1 only tell the delegate about
// touches.
//
// The window: `_allItems` holds every bar, oldest first (the chart's own
// copy); `_items` is the visible part, normally the bars from
// `kLineIndex` - `kLineCount` up to `kLineIndex` - 1. A new series shows its
// newest 100 bars; zooming keeps at least 30 (or all when there are fewer).
//
// Everything runs on the main thread. Geometry is single-precision, the
// indicator series double.
class KLineSimpleChartView : public pf::View, public pf::GestureRecognizerDelegate {
 public:
  static std::shared_ptr<KLineSimpleChartView> initWithFrame(const pf::Rect& frame, std::vector<KLineSimpleItem> items,
                                                             std::string stkCode, std::string stkName, int32_t showAll);
  static std::shared_ptr<KLineSimpleChartView> initWithFrame(const pf::Rect& frame, std::vector<KLineSimpleItem> items,
                                                             std::shared_ptr<KLineSimpleChartConf> conf,
                                                             std::string stkCode, std::string stkName, int32_t showAll);

  // ---- bars and window
  // All bars replaced; the newest 100 shown.
  void updateItems(std::vector<KLineSimpleItem> items);
  // All bars replaced by an ex-rights variant of the same series; the
  // window keeps its position and size.
  void updateRightItems(std::vector<KLineSimpleItem> items);
  // The pinch action (mode 2): every report applies the gesture's
  // cumulative scale again.
  void scale(pf::GestureRecognizer& recognizer);
  // One bar towards the newest (left move) or the oldest (right move), with
  // the hint for the bar at that end of the window.
  void doLeftMove();
  void doRightMove();
  void updateItemsObjectByX(float x);
  // Hides the cross-hair 2 s later unless a finger is on the chart then.
  void doEndMove();
  // The hint for the bar under the point (only its x counts).
  void updateNoticeObjectByPoint(pf::Point point);
  void doHideNoticeView();

  // ---- lower pane
  // Next pane, redrawn without a layout pass (the button over the pane).
  void doChange();
  // One pane forward (yes) or back (no) in the order volume, MACD, KDJ.
  void AddCount(bool forward);

  // ---- layout and mappings
  void updateChart();
  float getXbyIndex(int32_t index) const;
  float getPriceYByValue(float price) const;
  float getVolYByValue(float volume) const;
  // `fraction` of the pane's value range: 0 at the bottom, 1 at the top.
  float getmacdYByValue(float fraction) const;
  float getkdjYByValue(float fraction) const;

  std::shared_ptr<KLineSimpleChartDeletate> _delegate() const { return delegate_.lock(); }
  void set_delegate(std::weak_ptr<KLineSimpleChartDeletate> delegate) { delegate_ = std::move(delegate); }

  // The window and the bars, read-only for callers.
  const std::vector<KLineSimpleItem>& items() const { return _items; }
  const std::vector<KLineSimpleItem>& allItems() const { return _allItems; }
  const std::shared_ptr<pf::Button>& lowerPaneButton() const { return changeButton_; }
  pf::PinchGestureRecognizer* pinchRecognizer() const { return pinch_.get(); }

  // Results of the last layout pass.
  pf::Point pointZero;
  pf::Rect curFrame;
  float xLenght = 0;
  float yLenght = 0;
  int32_t _itemCount = 0;
  float maxPrice = 0;
  float minPrice = 0;
  float maxVol = 0;
  float minVol = 0;
  float itemCenterDis = 0;
  float itemWidth = 0;
  float pixPerPrice = 0;
  float volPerPix = 0;

  std::shared_ptr<pf::View> noticeHLine;
  std::shared_ptr<pf::View> noticeVLine;
  std::shared_ptr<KLineSimpleNoticeView> noticeView;
  pf::Color ma5Color;
  pf::Color ma10Color;
  pf::Color ma20Color;
  pf::Color ma30Color;
  std::shared_ptr<KLineSimpleChartConf> _conf;
  std::string _stkCode;
  std::string _stkName;
  int32_t showAll = 0;
  float kLeftCap = 0;
  float kRightCap = 0;
  float kTopCap = 0;
  float kBottomCap = 0;
  float kMidCap = 0;
  float yPriceLenth = 0;
  pf::Point pointZeroP;
  pf::Point pointZeroC;
  float yCountLenth = 0;
  int32_t change = 0;
  int32_t kLineIndex = 0;
  int32_t kLineCount = 100;
  std::shared_ptr<KLineSimpleTitleView> titleView;
  float curMaxPri = 0;
  float curMinPri = 0;
  bool isShowing = false;

  // ---- view overrides
  void drawRect(pf::GraphicsContext& ctx, const pf::Rect& dirty) override;
  void touchesBegan(const pf::TouchSet& touches, const pf::Event& event) override;
  void touchesMoved(const pf::TouchSet& touches, const pf::Event& event) override;
  void touchesEnded(const pf::TouchSet& touches, const pf::Event& event) override;
  void touchesCancelled(const pf::TouchSet& touches, const pf::Event& event) override;
  // The pinch works together with the panel's own recognisers.
  bool shouldRecognizeSimultaneously(pf::GestureRecognizer& recognizer, pf::GestureRecognizer& other) override;

  // The drawing steps of the draw pass.
  void drawScale(pf::GraphicsContext& ctx);
  void drawKLine(pf::GraphicsContext& ctx);
  void drawVol(pf::GraphicsContext& ctx);
  void drawMACD(pf::GraphicsContext& ctx);
  void drawKDJ(pf::GraphicsContext& ctx);
  void drawMA5(pf::GraphicsContext& ctx);
  void drawMA10(pf::GraphicsContext& ctx);
  void drawMA20(pf::GraphicsContext& ctx);
  void drawMA30(pf::GraphicsContext& ctx);
  void drawScaleText(pf::GraphicsContext& ctx);
  // Where the lower pane's legend (its name and last values) starts.
  pf::Point lowerPaneLegendOrigin() const;
  // The band along the price pane's bottom edge in which the low mark
  // hangs, wherever the lowest bar is (the chart's whole width).
  pf::Rect lowMarkBand() const;
  // That legend: the texts end to end, each `gap` points after the one
  // before, ending before `legendEndX`: a legend too long for its room
  // shrinks its font (down to kMinLegendFontSize) and, at the least, ends
  // in "…".
  void drawLowerPaneLegend(pf::GraphicsContext& ctx, const std::vector<std::pair<std::string, pf::Color>>& texts,
                           float gap) const;
  // The x the lower pane's legend ends before, so that controls a panel
  // lays over the chart there cover no text; 0: the chart's right margin.
  float legendEndX = 0;
  // A control a panel lays over the chart (in the chart's co-ordinates):
  // the boxes of the high and low marks keep clear of it. Null: none.
  pf::Rect markKeepOut = pf::Rect::null();
  static constexpr float kMinLegendFontSize = 6;

  struct Token {
    explicit Token() = default;
  };
  KLineSimpleChartView(Token, const pf::Rect& frame);

 private:
  std::shared_ptr<KLineSimpleChartView> selfChart();
  void setWindow(int32_t begin, int32_t end);
  void showCrossHair();
  // The hint box and the legend on the window's bar `index`.
  void pointAt(size_t index);
  void showTitleOfLastBar();
  // The hinted bar again while the hint box is shown, else the last bar.
  void showTitleOfHintOrLastBar();
  // The window's bar the lower pane's legend tells of: the hinted bar while
  // the hint box is shown, else the newest. The window must not be empty.
  size_t legendBar() const;
  void drawMovingAverage(pf::GraphicsContext& ctx, float KLineSimpleItem::*field, const pf::Color& colour);
  // The top of a mark's box of `size` at `left`, `top`: moved off
  // markKeepOut when it would lie over it.
  float markTop(float left, float top, pf::Size size) const;

  std::vector<KLineSimpleItem> _items;
  std::vector<KLineSimpleItem> _allItems;
  std::weak_ptr<KLineSimpleChartDeletate> delegate_;
  std::shared_ptr<pf::Button> changeButton_;
  std::shared_ptr<pf::PinchGestureRecognizer> pinch_;
  // The trading day of the bar the hint box tells of.
  std::string hintDate_;
};
