/*
 * Stacks the quote grid over the chart panel and hands each reply that arrives to one of the two.
 * The kind of security is worked out once, from the bean given at construction, and decides how
 * both children are built. loadChildView() has to run before the replies come: until then both
 * child pointers are null, and the forwarders drop what they get without keeping it for later.
 */
#include "quotes/screens/PriceDetailView.h"

std::shared_ptr<PriceDetailView> PriceDetailView::initWithFrame(const pf::Rect& frame,
                                                                std::shared_ptr<_HQ_stock_info> priceInfo) {
  return std::make_shared<PriceDetailView>(frame, std::move(priceInfo));
}

// A null bean becomes an empty one, so the flags can be read without a test. They read priceInfo_
// and not the parameter, which has been moved from by then. This works because the class declares
// priceInfo_ before the flags; keep that order.
PriceDetailView::PriceDetailView(const pf::Rect& frame, std::shared_ptr<_HQ_stock_info> priceInfo)
    : pf::LinearLayoutView(frame, Orientation::Vertical),
      priceInfo_(priceInfo ? std::move(priceInfo) : std::make_shared<_HQ_stock_info>()),
      isHKStock_(priceInfo_->market() == "HK"),
      isIndex_(isIndexType(priceInfo_->type())),
      isBond_(isBondType(priceInfo_->type())) {
  setAutoAdjustContentSize(true);
}

void PriceDetailView::loadChildView() {
  // A second call ends here, so the children are not added twice.
  if (priceIndexDataView_) return;
  const float w = bounds().width();
  priceIndexDataView_ =
      PriceIndexDataView::initWithFrame({0, 0, w, kGridHeight}, isIndex_, isBond_, priceInfo_, isHKStock_);
  addItem(pf::LinearLayoutItem::with(priceIndexDataView_));
  // The delegate is handed over here and nowhere else, so one set later does not reach the panel
  // through this class.
  timeAndKLineView_ = PriceTimeAndKLineView::initWithFrame({0, 0, w, kPanelHeight}, !isIndex_,
                                                           timeAndKLineViewDelegate_, priceInfo_, true);
  addItem(pf::LinearLayoutItem::with(timeAndKLineView_));
}

void PriceDetailView::receivePassDataWithinfo(std::shared_ptr<_HQ_stock_info> priceInfo) {
  // priceInfo_ stays the bean from construction: a new quote goes to the grid alone, and the kind
  // flags do not follow it.
  if (priceIndexDataView_) priceIndexDataView_->receivePassDataWithinfo(std::move(priceInfo));
}

void PriceDetailView::receiveAverageOf30(const std::string& average) {
  if (priceIndexDataView_) priceIndexDataView_->receiveAverageOf30(average);
}

void PriceDetailView::timeAndKLineViewUpdateLastEndP(float lastEndPrice) {
  if (timeAndKLineView_) timeAndKLineView_->timeChartUpdateLastEndP(lastEndPrice);
}

// The item type picks between this overload and the five-day one below; kind is passed on unread.
void PriceDetailView::timeAndKLineViewOfTimeChartUpdateItems(const std::vector<TimeLineSimpleChartItem>& items,
                                                             const std::string& kind) {
  if (timeAndKLineView_) timeAndKLineView_->timeChartUpdateItems(items, kind);
}

void PriceDetailView::timeAndKLineViewOfTimeChartUpdateItems(const std::vector<FiveTimeLineSimpleChartItem>& items,
                                                             const std::string& kind) {
  if (timeAndKLineView_) timeAndKLineView_->timeChartUpdateItems(items, kind);
}

void PriceDetailView::timeAndKLineViewOfKChartUpdateItems(const std::vector<KLineSimpleItem>& items,
                                                          const std::string& kind) {
  if (timeAndKLineView_) timeAndKLineView_->kChartUpdateItems(items, kind);
}

void PriceDetailView::timeAndKLineViewOfKChartUpdateRightData(const std::vector<_HQ_stock_Ex_right>& events) {
  if (timeAndKLineView_) timeAndKLineView_->KChartUpdateRightData(events);
}

void PriceDetailView::timeAndKLineViewOfFiveCountLoadTradeInfo(const _HQ_trade_info& info) {
  if (timeAndKLineView_) timeAndKLineView_->fiveCountLoadTradeInfo(info);
}

void PriceDetailView::receiveDetailList(const std::vector<_HQ_trade_his>& trades,
                                        std::shared_ptr<_HQ_stock_info> priceInfo) {
  if (timeAndKLineView_) timeAndKLineView_->fiveCountOfDealDetail(trades, std::move(priceInfo));
}

std::shared_ptr<pf::ViewController> PriceDetailView::viewController() const {
  // The walk starts at the superview, so this view's own next responder is not looked at. A view
  // that is not in a hierarchy gives null.
  for (auto v = superview(); v; v = v->superview()) {
    if (auto controller = std::dynamic_pointer_cast<pf::ViewController>(v->nextResponder())) return controller;
  }
  return nullptr;
}
