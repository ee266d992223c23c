/*
 * Holds one chart view for a stock and hands quotes, chart data, failure texts and the activity
 * state on to it. loadChildView() creates that view, so it has to run before the update methods
 * have an effect: until then each of them drops what it is given and keeps nothing for later.
 */
#include "quotes/screens/PriceHDetailView.h"

#include "platform/ui/Screen.h"

// The stock counts as an index if the caller says so or its type is "7" or "15". The test reads
// the member priceInfo_, as the parameter may already have been moved from, so priceInfo_ must
// stay declared before isIndex_.
PriceHDetailView::PriceHDetailView(const pf::Rect& frame, std::shared_ptr<_HQ_stock_info> priceInfo,
                                   int32_t HMSeg_index, bool isIndex)
    : pf::View(frame),
      priceInfo_(priceInfo ? std::move(priceInfo) : std::make_shared<_HQ_stock_info>()),
      isIndex_(isIndex || priceInfo_->type() == "7" || priceInfo_->type() == "15"),
      HMSeg_index_(HMSeg_index) {}

void PriceHDetailView::loadChildView() {
  const pf::Rect screen = pf::Screen::bounds();
  // Width and height are swapped for the sideways layout: a 320 by 480 screen gives a child 480
  // wide and 320 high. The delegate is handed over here, so it should be set before this call.
  timeAndKLineView_ =
      PriceHTimeAndKLineView::initWithFrame({0, 0, screen.height(), screen.width()}, !isIndex_,
                                            HTimeAndKLineViewDelegate_, priceInfo_, HMSeg_index_, isIndex_, false);
  addSubview(timeAndKLineView_);
}

void PriceHDetailView::timeAndKLineViewUpdateLastEndP(float lastEndPrice) {
  if (timeAndKLineView_) timeAndKLineView_->timeChartUpdateLastEndP(lastEndPrice);
}

void PriceHDetailView::timeAndKLineViewOfTimeChartUpdateItems(const std::vector<TimeLineSimpleChartItem>& items,
                                                              const std::string& kind) {
  if (timeAndKLineView_) timeAndKLineView_->timeChartUpdateItems(items, kind);
}

// The item type selects the overload, here for the five-day items; kind is passed on unchanged.
void PriceHDetailView::timeAndKLineViewOfTimeChartUpdateItems(const std::vector<FiveTimeLineSimpleChartItem>& items,
                                                              const std::string& kind) {
  if (timeAndKLineView_) timeAndKLineView_->timeChartUpdateItems(items, kind);
}

void PriceHDetailView::timeAndKLineViewOfKChartUpdateItems(const std::vector<KLineSimpleItem>& items,
                                                           const std::string& kind) {
  if (timeAndKLineView_) timeAndKLineView_->kChartUpdateItems(items, kind);
}

void PriceHDetailView::timeAndKLineViewOfKChartUpdateRightData(const std::vector<_HQ_stock_Ex_right>& events) {
  if (timeAndKLineView_) timeAndKLineView_->KChartUpdateRightData(events);
}

void PriceHDetailView::updateH_NavgationData(const std::shared_ptr<_HQ_stock_info>& quote) {
  if (timeAndKLineView_) timeAndKLineView_->updateH_NavgationData(quote);
}

void PriceHDetailView::showFailure(const std::string& failure) {
  if (timeAndKLineView_) timeAndKLineView_->H_NavigationTitleView()->setFailure(failure);
}

void PriceHDetailView::showActityView(bool show) {
  if (timeAndKLineView_) timeAndKLineView_->showActityView(show);
}
