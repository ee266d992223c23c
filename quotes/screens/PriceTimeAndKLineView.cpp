/*
 * Lays out the portrait chart panel at creation and then routes its events. The charts, tab
 * switching and menu parts come from PriceChartPanelBase; the code here supplies their frames and
 * tells the delegate of tab choices and chart taps. Optional parts stay null when not built, so
 * stallView_ and empView_ are tested before use. The delegate is held weakly and locked at each
 * call, so events go unreported once it is gone.
 */
#include "quotes/screens/PriceTimeAndKLineView.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace {

PriceChartPanelBase::Style portraitStyle(bool hasStallView) {
  PriceChartPanelBase::Style style;
  style.stallY = 2;
  style.stallWithTime = hasStallView;
  style.logFiveDay = true;
  return style;
}

}  // namespace

std::shared_ptr<PriceTimeAndKLineView> PriceTimeAndKLineView::initWithFrame(
    const pf::Rect& frame, bool hasStallView, std::weak_ptr<PriceTimeAndKLineViewDelegate> delegate,
    std::shared_ptr<_HQ_stock_info> priceInfo, bool hasFiveDay) {
  auto view = std::make_shared<PriceTimeAndKLineView>(Passkey{}, frame, hasStallView, std::move(delegate),
                                                      std::move(priceInfo), hasFiveDay);
  // Runs after make_shared because panel() hands out a shared_ptr to this object, which none can
  // own while the constructor runs.
  view->loadChildView();
  view->segIndex_ = 0;
  return view;
}

// The Hong Kong test stands twice because the base is initialised before hasStallView_. isIndex_
// takes the raw argument: a Hong Kong stock asked for with an order book gets none, yet is no
// index and keeps its ex-rights toggle.
PriceTimeAndKLineView::PriceTimeAndKLineView(Passkey, const pf::Rect& frame, bool hasStallView,
                                             std::weak_ptr<PriceTimeAndKLineViewDelegate> delegate,
                                             std::shared_ptr<_HQ_stock_info> priceInfo, bool hasFiveDay)
    : PriceChartPanelBase(frame, priceInfo, portraitStyle(hasStallView && !(priceInfo && priceInfo->market() == "HK"))),
      isIndex_(!hasStallView),
      hasStallView_(hasStallView && !(priceInfo && priceInfo->market() == "HK")),
      hasFiveDay_(hasFiveDay),
      delegate_(std::move(delegate)) {
  curStr_ = "";
}

void PriceTimeAndKLineView::loadChildView() {
  const float w = bounds().width();
  const float h = bounds().height();
  makeTitles(hasFiveDay_ && !isHK());
  makeTabs({0, 0, w, kTabsHeight}, pf::SegmentedControl::IndicatorLocation::Bottom, 0);

  contentView_ = std::make_shared<pf::View>(pf::Rect{0, kTabsHeight, w, h - kTabsHeight});
  addSubview(contentView_);
  const float cw = contentView_->bounds().width();
  const float ch = contentView_->bounds().height();
  const int32_t timeMode = isHK() ? 4 : 1;
  pf::Rect timeFrame{0, 0, cw, ch};
  if (hasStallView_) {
    makeStall({cw - 135, 2, 135, ch});
    // The chart runs 15 points under the order book: at width 320 the book starts at 185 and the
    // chart is 200 wide.
    timeFrame = {0, 0, cw - 135 + 15, ch};
  }
  makeCharts(timeFrame, timeMode, hasFiveDay_, 1);
  // Shows the intraday tab without selectTimeAndKline, so the delegate hears of no choice during
  // creation.
  doTime();

  auto self = std::static_pointer_cast<PriceTimeAndKLineView>(panel());
  for (const std::shared_ptr<pf::View>& chart :
       std::initializer_list<std::shared_ptr<pf::View>>{timeChart_, fiveTimeChart_, kChart_}) {
    if (!chart) continue;
    auto tap = std::make_shared<pf::TapGestureRecognizer>();
    tap->addTarget<PriceTimeAndKLineView>(self,
                                          [](PriceTimeAndKLineView& p, pf::GestureRecognizer&) { p.doHDetailVC(); });
    chart->addGestureRecognizer(tap);
  }
  if (hasFiveDay_) makeRightsMenu({w - 60, 70, 90, 120}, 40, {w - 50, 45, 40, 20}, !isIndex_);
  // The arrows lie over the lower pane, right of its legend and below the
  // low mark, so they cover bars but no text.
  const float legendTop = contentView_->frame().y() + kChart_->frame().y() + kChart_->lowerPaneLegendOrigin().y;
  // Capped at h - 30 so that the 30-point arrows end inside the panel: at height 215, top is at
  // most 185.
  const float top = std::min(legendTop, h - 30);
  makeArrows({w - 35, top, 30, 30}, {w - 70, top, 30, 30});
  // Panel x turned into chart x: 248 at width 320 for a chart at x 0.
  kChart_->legendEndX = w - 70 - kChart_->frame().x() - kArrowClearance;
  setKLineControlsHidden(true);
}

void PriceTimeAndKLineView::selectTimeAndKline(int32_t index) {
  showTab(index);
  // Stored even when showTab ignores the index, and before the delegate is told, so a delegate
  // reading HMseg_index() gets the new value.
  segIndex_ = index;
  if (empView_) empView_->removeFromSuperview();
  if (auto d = delegate_.lock()) d->transmit_HMSeg_index(index);
}

void PriceTimeAndKLineView::doVolLeftBut(pf::Button& /*button*/) { kChart_->AddCount(false); }
void PriceTimeAndKLineView::doVolRightBut(pf::Button& /*button*/) { kChart_->AddCount(true); }

void PriceTimeAndKLineView::doHDetailVC() {
  pf::log("进入横屏幕");
  if (empView_) empView_->removeFromSuperview();
  if (auto d = delegate_.lock()) d->doLDetail();
}

void PriceTimeAndKLineView::fiveCountOfDealDetail(const std::vector<_HQ_trade_his>& trades,
                                                  std::shared_ptr<_HQ_stock_info> priceInfo) {
  if (stallView_) stallView_->fiveCountOfDealDetail(trades, std::move(priceInfo));
}

void PriceTimeAndKLineView::updateStockType(const std::string& type) {
  if (stallView_) stallView_->updateStockType(type);
}
