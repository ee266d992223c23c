/*
 * Builds the landscape chart panel and connects its controls to the charts and stored bars of its
 * base class. The factory constructs the view, builds the title bar, charts, tabs, menu and side
 * buttons, and then selects the first tab; the order matters because later parts are placed from
 * the frames of earlier ones. New bars are stored by period and the shown chart is redrawn, while
 * back and refresh go out through a weak delegate. One timer is shared by both side buttons and
 * runs while one is held.
 */
#include "quotes/screens/PriceHTimeAndKLineView.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace {

// A free function, because the base constructor needs the style before any member of this class
// exists.
PriceChartPanelBase::Style landscapeStyle() {
  PriceChartPanelBase::Style style;
  style.stallY = 0;
  style.stallWithTime = false;
  style.logFiveDay = false;
  style.keepsKLineWindow = true;
  style.unadjustedWhenMissing = true;
  return style;
}

constexpr float kAreaWidth = 60;

}  // namespace

std::shared_ptr<PriceHTimeAndKLineView> PriceHTimeAndKLineView::initWithFrame(
    const pf::Rect& frame, bool /*hasStallView*/, std::weak_ptr<PriceHTimeAndKLineViewDelegate> delegate,
    std::shared_ptr<_HQ_stock_info> priceData, int32_t HMSeg_index, bool isIndex, bool /*hasFiveDay*/) {
  auto view = std::make_shared<PriceHTimeAndKLineView>(Passkey{}, frame, std::move(delegate), std::move(priceData),
                                                       HMSeg_index, isIndex);
  // Kept out of the constructor: the children are wired with a shared pointer from panel(), and
  // none can exist until make_shared has finished constructing the view.
  view->loadChildView();
  view->selectTimeAndKline(HMSeg_index);
  view->activityView_ = std::make_shared<pf::ActivityIndicatorView>(pf::ActivityIndicatorView::Style::White);
  return view;
}

PriceHTimeAndKLineView::PriceHTimeAndKLineView(Passkey, const pf::Rect& frame,
                                               std::weak_ptr<PriceHTimeAndKLineViewDelegate> delegate,
                                               std::shared_ptr<_HQ_stock_info> priceData, int32_t HMSeg_index,
                                               bool isIndex)
    : PriceChartPanelBase(frame, std::move(priceData), landscapeStyle()),
      isIndex_(isIndex),
      delegate_(std::move(delegate)) {
  setBackgroundColor(pf::Color::white());
  segIndex_ = HMSeg_index;
  curStr_ = "";
}

PriceHTimeAndKLineView::~PriceHTimeAndKLineView() {
  // The timer repeats, so it must be ended along with the view.
  if (moveTimer_) moveTimer_->invalidate();
}

void PriceHTimeAndKLineView::addNagationTitle() {
  const float w = bounds().width();
  auto self = std::static_pointer_cast<PriceHTimeAndKLineView>(panel());
  navView_ = std::make_shared<pf::View>(pf::Rect{0, 0, w, kTitleHeight});
  navView_->setBackgroundColor(pf::Color::rgb255(18, 152, 238));
  navView_->setOpaque(true);
  insertSubview(navView_, 1000);

  auto back = std::make_shared<pf::Button>(pf::Button::Type::Custom, pf::Rect{20, 12, 20, 20});
  back->setBackgroundImage(pf::Image::named("back_vx.png"));
  navView_->addSubview(back);
  rightBut_ = std::make_shared<pf::Button>(pf::Button::Type::Custom, pf::Rect{w - 40, 12, 20, 20});
  rightBut_->setBackgroundImage(pf::Image::named("but_refresh.png"));
  navView_->addSubview(rightBut_);

  // The taps land on clear areas over the two buttons.
  auto area = [&](float x, const char* identifier, void (PriceHTimeAndKLineView::*action)()) {
    // Larger than the 20 by 20 button and added after it: with w = 480 the refresh area spans 420
    // to 480 around the button at 440 to 460.
    auto v = std::make_shared<pf::View>(pf::Rect{x, 0, kAreaWidth, kTitleHeight});
    v->setBackgroundColor(pf::Color::clear());
    v->setAccessibilityIdentifier(identifier);
    auto tap = std::make_shared<pf::TapGestureRecognizer>();
    tap->addTarget<PriceHTimeAndKLineView>(
        self, [action](PriceHTimeAndKLineView& p, pf::GestureRecognizer&) { (p.*action)(); });
    v->addGestureRecognizer(tap);
    navView_->addSubview(v);
    return v;
  };
  backArea_ = area(0, "chartH.back", &PriceHTimeAndKLineView::doBack);
  refreshArea_ = area(w - kAreaWidth, "chartH.refresh", &PriceHTimeAndKLineView::doRefresh);

  titleView_ = PriceH_NavigationTitleView::initWithFrame(
      {kAreaWidth, navView_->frame().y(), navView_->frame().width() - 2 * kAreaWidth, navView_->frame().height()},
      priceInfo_);
  navView_->addSubview(titleView_);
}

void PriceHTimeAndKLineView::loadChildView() {
  const float w = bounds().width();
  const float h = bounds().height();
  addNagationTitle();

  // What the two bars leave: a height of 320 gives 320 - 40 - 44 = 236.
  contentView_ = std::make_shared<pf::View>(pf::Rect{0, kTitleHeight, w, h - kTabsHeight - kTitleHeight});
  addSubview(contentView_);
  const float cw = contentView_->bounds().width();
  const float ch = contentView_->bounds().height();
  // Made for the order-book calls, never shown.
  makeStall({cw - 135, 0, 135, ch});
  makeCharts({0, 0, cw, ch}, isHK() ? 5 : 2, true, 2);
  doTime();
  kChart_->set_delegate(std::static_pointer_cast<PriceHTimeAndKLineView>(panel()));

  // Hong Kong has no five-day tab, so index 1 is the day K-line there and the five-day chart
  // elsewhere.
  makeTitles(!isHK());
  makeTabs({0, h - kTabsHeight, w, kTabsHeight}, pf::SegmentedControl::IndicatorLocation::Top, segIndex_);
  makeRightsMenu({w - 70, 74, 60, 90}, 30, {w - 70, 49, 40, 20}, !isIndex_);
  // The side buttons stay above the band of the low mark, which they would
  // cover wherever the lowest bar lies under them.
  const float markTop = contentView_->frame().y() + kChart_->frame().y() + kChart_->lowMarkBand().y();
  // The buttons are 30 high, so markTop - 30 puts their lower edge on the band: with h = 320, a
  // markTop of 200 gives 170, and one of 230 gives the limit 185.
  const float sideY = std::min(h - 135, markTop - 30);
  // The first rectangle is the left button's, so volLeftBut_ stands to the right of volRightBut_:
  // x 430 and 398 at w = 480.
  makeArrows({w - 50, sideY, 30, 30}, {w - 82, sideY, 30, 30});

  auto self = std::static_pointer_cast<PriceHTimeAndKLineView>(panel());
  auto hold = [&](const std::shared_ptr<pf::Button>& button,
                  void (PriceHTimeAndKLineView::*action)(pf::GestureRecognizer&)) {
    auto press = std::make_shared<pf::LongPressGestureRecognizer>();
    press->setMinimumPressDuration(kLongPressSeconds);
    press->addTarget<PriceHTimeAndKLineView>(
        self, [action](PriceHTimeAndKLineView& p, pf::GestureRecognizer& r) { (p.*action)(r); });
    button->addGestureRecognizer(press);
  };
  hold(volLeftBut_, &PriceHTimeAndKLineView::longPressleft);
  hold(volRightBut_, &PriceHTimeAndKLineView::longPressright);
  setKLineControlsHidden(true);
}

void PriceHTimeAndKLineView::selectTimeAndKline(int32_t index) {
  if (empView_) empView_->removeFromSuperview();
  // The first call, made by initWithFrame, takes the stored tab and ignores the argument; later
  // calls use their own index.
  if (isFirstShow_) {
    index = segIndex_;
    isFirstShow_ = false;
  }
  showTab(index);
  segIndex_ = index;
  setNeedsDisplay();
}

void PriceHTimeAndKLineView::kChartUpdateItems(const std::vector<KLineSimpleItem>& items, const std::string& kind) {
  // An unknown kind such as "x" gives no period, so nothing is stored.
  if (auto period = PriceChartPanelData::periodOfKind(kind)) data_.setBars(*period, items);
  // Whatever the kind, the chart on screen is drawn again.
  refreshShownChart();
}

void PriceHTimeAndKLineView::updateH_NavgationData(std::shared_ptr<_HQ_stock_info> priceInfo) {
  titleView_->updateH_NavgationData(std::move(priceInfo));
}

void PriceHTimeAndKLineView::showActityView(bool show) {
  if (show) {
    // Cleared so the indicator does not spin on top of the refresh image; hiding the indicator
    // puts it back.
    rightBut_->setBackgroundImage(nullptr);
    activityView_->setFrame({0, 0, 20, 20});
    activityView_->setHidden(false);
    activityView_->setHidesWhenStopped(false);
    activityView_->startAnimating();
    rightBut_->addSubview(activityView_);
  } else {
    activityView_->removeFromSuperview();
    rightBut_->setBackgroundImage(pf::Image::named("but_refresh.png"));
  }
}

// Raises kLineIndex by one where a newer bar exists, for example 295 to 296; the right button
// lowers it.
void PriceHTimeAndKLineView::doVolLeftBut(pf::Button& /*button*/) { kChart_->doLeftMove(); }
void PriceHTimeAndKLineView::doVolRightBut(pf::Button& /*button*/) { kChart_->doRightMove(); }

void PriceHTimeAndKLineView::longPressleft(pf::GestureRecognizer& recognizer) { holdSideButton(recognizer, true); }
void PriceHTimeAndKLineView::longPressright(pf::GestureRecognizer& recognizer) { holdSideButton(recognizer, false); }

void PriceHTimeAndKLineView::holdSideButton(pf::GestureRecognizer& recognizer, bool left) {
  using State = pf::GestureRecognizer::State;
  switch (recognizer.state()) {
    case State::Began: {
      // Replacing moveTimer_ drops the handle but could leave an earlier timer repeating, with
      // nothing left to stop it.
      if (moveTimer_) moveTimer_->invalidate();
      auto self = std::static_pointer_cast<PriceHTimeAndKLineView>(panel());
      // Steps go through the same methods as taps. The first comes 0.1 s after recognition, so a
      // second of further holding moves about ten bars.
      moveTimer_ = pf::RunLoop::main().scheduleTimer<PriceHTimeAndKLineView>(kMoveSeconds, true, self,
                                                                             [left](PriceHTimeAndKLineView& p) {
                                                                               if (left) {
                                                                                 p.doVolLeftBut(*p.volLeftBut_);
                                                                               } else {
                                                                                 p.doVolRightBut(*p.volRightBut_);
                                                                               }
                                                                             });
      break;
    }
    // A press that is cancelled stops the same way as one that ends.
    case State::Ended:
    case State::Cancelled:
      // Stopped before doEndMove, so that no further step follows the end of the move.
      stopMoving();
      kChart_->doEndMove();
      break;
    default:
      break;
  }
}

void PriceHTimeAndKLineView::stopMoving() {
  // Invalidated but not reset, so moveTimer() can still be asked whether it is valid.
  if (moveTimer_) moveTimer_->invalidate();
}

void PriceHTimeAndKLineView::didMoveToWindow() {
  // Off screen nothing is held: the window must not go on moving.
  if (!window()) stopMoving();
}

void PriceHTimeAndKLineView::kLineChartBeginTouch(KLineSimpleChartView& /*chart*/) {
  if (empView_) empView_->removeFromSuperview();
}

void PriceHTimeAndKLineView::doBack() {
  pf::log("HView back");
  // The panel does not own its screen; once that is gone the lock fails and the tap does nothing.
  if (auto d = delegate_.lock()) d->doBack();
}

void PriceHTimeAndKLineView::doRefresh() {
  pf::log("刷新按钮事件");
  if (auto d = delegate_.lock()) d->doH_refresh();
}
