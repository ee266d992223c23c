/*
 * Keeps the intraday, five-day and candle charts of one stock and swaps them in a shared content
 * view as tabs are chosen. Incoming data is stored whichever chart is shown, and is drawn at once
 * only if it belongs to the one on screen; curStr_ names that chart. The price adjustment has no
 * field of its own: it is read back from the title of the rights button. When building, the titles
 * come before the tabs, the content view before the charts, and the charts before the rights menu,
 * which places a keep-out area on the candle chart.
 */
#include "quotes/screens/PriceChartPanelBase.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/ui/Font.h"
#include "quotes/screens/PriceCellStyle.h"

namespace {

// The order book is kStallWidth wide; kStallOverlap is both the strip of it left inside the
// content when it is hidden and the part of the time chart that runs under it when it is shown.
constexpr float kStallWidth = 135;
constexpr float kStallOverlap = 15;

// The background starts clear because chooseRights marks the chosen entry by painting it red.
std::shared_ptr<pf::Button> menuButton(const char* title, const pf::Rect& frame, const char* identifier) {
  auto button = std::make_shared<pf::Button>(pf::Button::Type::Custom, frame);
  button->setTitle(title);
  button->setTitleColor(pf::Color::black());
  button->titleLabel()->setFont(pf::Font::systemFont(15));
  button->setBackgroundColor(pf::Color::clear());
  button->setAccessibilityIdentifier(identifier);
  return button;
}

}  // namespace

// A null stock is replaced by an empty one, so the other methods read priceInfo_ without checking
// it.
PriceChartPanelBase::PriceChartPanelBase(const pf::Rect& frame, std::shared_ptr<_HQ_stock_info> priceInfo, Style style)
    : pf::View(frame), priceInfo_(std::move(priceInfo)), style_(style) {
  if (!priceInfo_) priceInfo_ = std::make_shared<_HQ_stock_info>();
}

// Stops a menu timer that is still pending when the panel goes.
PriceChartPanelBase::~PriceChartPanelBase() {
  if (removeTime_) removeTime_->invalidate();
}

// The make functions hand this pointer to the controls as their target, so they belong after
// construction, once a shared pointer owns the panel.
std::shared_ptr<PriceChartPanelBase> PriceChartPanelBase::panel() {
  return std::static_pointer_cast<PriceChartPanelBase>(self());
}

bool PriceChartPanelBase::isHK() const { return priceInfo_->market() == "HK"; }

// ---- data

void PriceChartPanelBase::timeChartUpdateLastEndP(float lastEndPrice) { timeChart_->updateLastEndP(lastEndPrice); }

void PriceChartPanelBase::timeChartUpdateItems(const std::vector<TimeLineSimpleChartItem>& items,
                                               const std::string& kind) {
  // Only kind "1" is intraday data; anything else leaves both the stored items and the chart as
  // they were.
  if (kind != "1") return;
  // Stored even while another tab is shown, because doTime feeds the chart from here when the user
  // comes back.
  data_.timeArr = items;
  if (curStr_ == "time") refreshShownChart();
}

void PriceChartPanelBase::timeChartUpdateItems(const std::vector<FiveTimeLineSimpleChartItem>& items,
                                               const std::string& kind) {
  if (kind != "5") return;
  // Brought into the standard form before it is stored, so doFiveTime and refreshShownChart both
  // read the same prepared items.
  data_.timeFiveArr = PriceChartPanelData::standardFiveTimeData(items);
  if (curStr_ == "fivetime") refreshShownChart();
}

void PriceChartPanelBase::kChartUpdateItems(const std::vector<KLineSimpleItem>& items, const std::string& kind) {
  const std::optional<Period> period = PriceChartPanelData::periodOfKind(kind);
  if (!period) return;
  // The period holds a value by now, so the comparison below is false while a time chart is shown,
  // as shownPeriod is then empty. The bars wait in data_ until their tab is opened.
  data_.setBars(*period, items);
  // Bars for the chart on screen show at once.
  if (shownPeriod() == period) showShownSeries();
}

void PriceChartPanelBase::KChartUpdateRightData(const std::vector<_HQ_stock_Ex_right>& events) {
  // Kept also when no adjustment is active; the series is computed from them once the user picks
  // one.
  data_.setRights(events);
  // An adjusted chart on screen shows the new events at once.
  if (shownPeriod() && rights() != Rights::None) showShownSeries();
}

void PriceChartPanelBase::refreshShownChart() {
  // The chart on screen takes the data where it stands: taken out and put
  // back, it would lose a finger that is on it, and the menu would close.
  if (shownPeriod()) {
    showShownSeries();
  } else if (curStr_ == "time") {
    timeChart_->updateItems(data_.timeArr);
  } else if (curStr_ == "fivetime" && fiveTimeChart_) {
    // The previous close goes in ahead of the items, in the same order as in doFiveTime.
    fiveTimeChart_->updateLastEndP(priceInfo_->lastEndPri(), priceInfo_->stkCode(), priceInfo_->stkName());
    fiveTimeChart_->updateItems(data_.timeFiveArr);
  }
}

// Does nothing while a time chart is shown. Unlike showKLine it lets the style decide whether the
// visible window survives, because the period stays the same.
void PriceChartPanelBase::showShownSeries() {
  if (const std::optional<Period> period = shownPeriod()) {
    putSeries(data_.series(*period, rights(), style_.unadjustedWhenMissing), style_.keepsKLineWindow);
  }
}

void PriceChartPanelBase::fiveCountLoadTradeInfo(const _HQ_trade_info& info) {
  if (stallView_) stallView_->loadTradeInfo(info, info.lastPri);
}

// ---- building

void PriceChartPanelBase::makeTitles(bool fiveDay) {
  // The order has to match the tables in showTab, which picks the chart by index: "日K" is index 2
  // with the five-day tab and 1 without it.
  if (fiveDay) {
    segmentedArray_ = {"分时", "五日", "日K", "周K", "月K"};
  } else {
    segmentedArray_ = {"分时", "日K", "周K", "月K"};
  }
}

void PriceChartPanelBase::makeTabs(const pf::Rect& frame, pf::SegmentedControl::IndicatorLocation stripe,
                                   int32_t selected) {
  timeAndKlineSeg_ = std::make_shared<pf::SegmentedControl>(segmentedArray_, frame);
  timeAndKlineSeg_->setSelectionStyle(pf::SegmentedControl::SelectionStyle::Stripe);
  timeAndKlineSeg_->setBackgroundColor(PriceCellStyle::color("#0F85CC"));
  timeAndKlineSeg_->setTitleColor(pf::Color::gray());
  timeAndKlineSeg_->setTitleFont(pf::Font::boldSystemFont(15));
  timeAndKlineSeg_->layer().borderWidth = 0.5f;
  timeAndKlineSeg_->layer().borderColor = PriceCellStyle::color("#DDE2EA");
  timeAndKlineSeg_->setSelectedTitleColor(PriceCellStyle::color("#ffffff"));
  timeAndKlineSeg_->setSelectionIndicatorHeight(2);
  timeAndKlineSeg_->setSelectionIndicatorLocation(stripe);
  timeAndKlineSeg_->setSelectionIndicatorColor(PriceCellStyle::color("#ffffff"));
  timeAndKlineSeg_->setTag(kTabsTag);
  // Selected before the target is attached, so this first choice does not reach
  // selectTimeAndKline; the first chart has to be shown by a separate call.
  timeAndKlineSeg_->setSelectedSegmentIndex(selected);
  timeAndKlineSeg_->setAccessibilityIdentifier("chart.tabs");
  timeAndKlineSeg_->addTarget<PriceChartPanelBase>(
      panel(),
      [](PriceChartPanelBase& p, pf::Control& c) {
        p.selectTimeAndKline(static_cast<pf::SegmentedControl&>(c).selectedSegmentIndex());
      },
      pf::Control::ValueChanged);
  addSubview(timeAndKlineSeg_);
}

void PriceChartPanelBase::makeStall(const pf::Rect& frame) {
  // Only creates the book. It enters the content view in doTime, and only if the style has
  // stallWithTime.
  stallView_ = PriceStallView::initWithFrame(frame, panel(), priceInfo_, priceInfo_->lastEndPri());
}

void PriceChartPanelBase::makeCharts(const pf::Rect& timeFrame, int32_t timeMode, bool fiveDay, int32_t chartMode) {
  // Bounds rather than frame, since the charts become children of the content view and are placed
  // in its own coordinates.
  const pf::Rect all = contentView_->bounds();
  // The charts' scales start from the stock's previous close as the list
  // gave it (none: no made-up scale) until the quote brings it.
  const float reference = std::max(priceInfo_->lastEndPri(), 0.0f);
  // The charts are created here but not added; the tab methods put one at a time into the content
  // view.
  timeChart_ = TimeLineSimpleChart::initWithFrame(timeFrame, reference, data_.timeArr, "", "", true, timeMode);
  timeChart_->setAccessibilityIdentifier("chart.time");
  if (fiveDay) {
    // Without a five-day tab this chart stays null, which doFiveTime and refreshShownChart check
    // for.
    fiveTimeChart_ = FiveTimeLineSimpleChart::initWithFrame(all, reference, data_.timeFiveArr, "", "", true, chartMode);
    fiveTimeChart_->setAccessibilityIdentifier("chart.fiveday");
  }
  kChart_ = KLineSimpleChartView::initWithFrame(all, data_.kDataArr, "", "", chartMode);
  kChart_->setAccessibilityIdentifier("chart.kline");
  // The scale with the decimals of the stock's price.
  kChart_->_conf->priceDecimals = PriceCellStyle::isTwoDecimalType(priceInfo_->type()) ? 2 : 3;
}

void PriceChartPanelBase::makeRightsMenu(const pf::Rect& menuFrame, float buttonHeight, const pf::Rect& toggleFrame,
                                         bool showToggle) {
  // The menu is not added to the panel yet; doEmpowermentBut does that on each tap. Its three
  // buttons are stacked, so with a buttonHeight of 30 they start at 0, 30 and 60, and the menu
  // frame needs room for 90.
  empView_ = std::make_shared<pf::View>(menuFrame);
  empView_->setBackgroundColor(PriceCellStyle::color("#FFECEC"));
  empView_->setAccessibilityIdentifier("chart.rights.menu");
  auto self = panel();
  // The inner lambda copies op because it outlives this function; the references of the outer one
  // are used only while the menu is being built.
  auto action = [&](const std::shared_ptr<pf::Button>& b, void (PriceChartPanelBase::*op)(pf::Button&)) {
    b->addTarget<PriceChartPanelBase>(
        self, [op](PriceChartPanelBase& p, pf::Control& c) { (p.*op)(static_cast<pf::Button&>(c)); },
        pf::Control::TouchUpInside);
  };
  but_ = menuButton(PriceChartPanelData::kTitleBefore, {0, 0, 60, buttonHeight}, "chart.rights.before");
  but1_ = menuButton(PriceChartPanelData::kTitleAfter, {0, buttonHeight, 60, buttonHeight}, "chart.rights.after");
  but2_ = menuButton(PriceChartPanelData::kTitleNone, {0, 2 * buttonHeight, 60, buttonHeight}, "chart.rights.none");
  action(but_, &PriceChartPanelBase::doBeforeRight);
  action(but1_, &PriceChartPanelBase::doAfterRight);
  action(but2_, &PriceChartPanelBase::doNoRight);
  for (const auto& b : {but_, but1_, but2_}) empView_->addSubview(b);

  empowermentBut_ = std::make_shared<pf::Button>(pf::Button::Type::Custom, toggleFrame);
  empowermentBut_->setBackgroundColor(PriceCellStyle::color(kMenuRed));
  empowermentBut_->layer().cornerRadius = 10;
  // The title doubles as state: rights() derives the adjustment from it, so changing this text
  // elsewhere changes which series is drawn.
  empowermentBut_->setTitle(PriceChartPanelData::kTitleStart);
  empowermentBut_->setTitleColor(pf::Color::white());
  empowermentBut_->titleLabel()->setFont(pf::Font::systemFont(10));
  empowermentBut_->setAccessibilityIdentifier("chart.rights");
  action(empowermentBut_, &PriceChartPanelBase::doEmpowermentBut);
  // A panel without the toggle still owns the button, so rights() and chooseRights work on its
  // title although it is never added here.
  if (!showToggle) return;
  addSubview(empowermentBut_);
  // The rights button lies over the top of the price pane, where the high
  // mark of a series peaking at its newest bars stands: the mark keeps clear.
  if (kChart_ && contentView_) {
    // The chart lies inside the content view, so both origins are subtracted to bring the button's
    // frame from panel coordinates into the chart's. With the content at x 10, the chart at 0 and
    // the button at 250, the keep-out starts at 240.
    const float dx = contentView_->frame().x() + kChart_->frame().x();
    const float dy = contentView_->frame().y() + kChart_->frame().y();
    kChart_->markKeepOut = {toggleFrame.x() - dx, toggleFrame.y() - dy, toggleFrame.width(), toggleFrame.height()};
  }
}

void PriceChartPanelBase::makeArrows(const pf::Rect& leftFrame, const pf::Rect& rightFrame) {
  auto self = panel();
  // The arrows are children of the panel, not of the content view, so doAll leaves them in place
  // and setKLineControlsHidden has to hide them on the time tabs.
  volLeftBut_ = std::make_shared<pf::Button>(pf::Button::Type::Custom, leftFrame);
  volLeftBut_->setBackgroundColor(pf::Color::clear());
  volLeftBut_->setBackgroundImage(pf::Image::named("right.png"));
  volLeftBut_->setAccessibilityIdentifier("chart.arrow.left");
  volLeftBut_->addTarget<PriceChartPanelBase>(
      self, [](PriceChartPanelBase& p, pf::Control& c) { p.doVolLeftBut(static_cast<pf::Button&>(c)); },
      pf::Control::TouchUpInside);
  addSubview(volLeftBut_);
  volRightBut_ = std::make_shared<pf::Button>(pf::Button::Type::Custom, rightFrame);
  volRightBut_->setBackgroundColor(pf::Color::clear());
  volRightBut_->setBackgroundImage(pf::Image::named("left.png"));
  volRightBut_->setAccessibilityIdentifier("chart.arrow.right");
  volRightBut_->addTarget<PriceChartPanelBase>(
      self, [](PriceChartPanelBase& p, pf::Control& c) { p.doVolRightBut(static_cast<pf::Button&>(c)); },
      pf::Control::TouchUpInside);
  addSubview(volRightBut_);
}

// ---- tabs and charts

bool PriceChartPanelBase::showTab(int32_t index) {
  using Show = void (PriceChartPanelBase::*)();
  // Entry order is tab order; a tab added to makeTitles needs its method at the same index here.
  static const Show kFive[] = {&PriceChartPanelBase::doTime, &PriceChartPanelBase::doFiveTime,
                               &PriceChartPanelBase::doDayK, &PriceChartPanelBase::doWeekK,
                               &PriceChartPanelBase::doMonthK};
  static const Show kFour[] = {&PriceChartPanelBase::doTime, &PriceChartPanelBase::doDayK,
                               &PriceChartPanelBase::doWeekK, &PriceChartPanelBase::doMonthK};
  // Has to agree with the fiveDay given to makeTitles, or the indexes shift. An index outside the
  // row, such as 4 with four tabs, returns false and leaves the current chart alone.
  const bool five = hasFiveDayTab();
  const int32_t count = five ? 5 : 4;
  if (index < 0 || index >= count) return false;
  (this->*(five ? kFive : kFour)[index])();
  return true;
}

// Panels may build only some of these controls, hence the null check. The menu is included, so one
// that is open disappears with the candle chart, though it stays a subview until it is removed.
void PriceChartPanelBase::setKLineControlsHidden(bool hidden) {
  for (const auto& v : std::initializer_list<std::shared_ptr<pf::View>>{volLeftBut_, volRightBut_, but_, but1_, but2_,
                                                                        empowermentBut_, empView_}) {
    if (v) v->setHidden(hidden);
  }
}

void PriceChartPanelBase::doAll() {
  // A copy of the list, because each removal changes the content view's own children while the
  // loop runs. The order book goes too, which is why doTime adds it again.
  auto children = contentView_->subviews();
  for (const auto& child : children) child->removeFromSuperview();
}

void PriceChartPanelBase::doTime() {
  doAll();
  // Items that arrived while another tab was shown were only stored, so the chart is brought up to
  // date before it appears.
  timeChart_->updateItems(data_.timeArr);
  contentView_->addSubview(timeChart_);
  // Added after the chart so that it lies on top where the two overlap.
  if (style_.stallWithTime && stallView_) contentView_->addSubview(stallView_);
  setKLineControlsHidden(true);
  curStr_ = "time";
}

void PriceChartPanelBase::doFiveTime() {
  // Leaves before doAll, so a panel without this chart keeps what it shows and curStr_ stays true.
  if (!fiveTimeChart_) return;
  doAll();
  fiveTimeChart_->updateLastEndP(priceInfo_->lastEndPri(), priceInfo_->stkCode(), priceInfo_->stkName());
  fiveTimeChart_->updateItems(data_.timeFiveArr);
  if (style_.logFiveDay) pf::log(pf::format("timeFiveArr   count %d", static_cast<int>(data_.timeFiveArr.size())));
  contentView_->addSubview(fiveTimeChart_);
  setKLineControlsHidden(true);
  curStr_ = "fivetime";
}

// The name has to be one that shownPeriod knows, otherwise later bars and rights events would no
// longer reach the chart on screen.
void PriceChartPanelBase::showKLine(Period period, const char* name) {
  doAll();
  // The hint box told of a bar of the series shown before.
  kChart_->doHideNoticeView();
  setKLineControlsHidden(false);
  // The window is not kept: a position among daily bars means nothing in a weekly or monthly
  // series of another length.
  putSeries(data_.series(period, rights(), style_.unadjustedWhenMissing), false);
  contentView_->addSubview(kChart_);
  curStr_ = name;
}

void PriceChartPanelBase::doDayK() { showKLine(Period::Day, "DayK"); }
void PriceChartPanelBase::doWeekK() { showKLine(Period::Week, "WeekK"); }
void PriceChartPanelBase::doMonthK() { showKLine(Period::Month, "MonthK"); }

void PriceChartPanelBase::putSeries(const std::vector<KLineSimpleItem>& series, bool keepWindow) {
  if (!keepWindow) {
    kChart_->updateItems(series);
  } else {
    // At the newest bar the window follows a new bar; elsewhere it stays.
    const auto shown = static_cast<int32_t>(kChart_->allItems().size());
    // The old count has to be read before the new items go in. With 100 bars shown and the index
    // at 100, a series of 101 moves it to 101, while an index of 80 stays at 80. An empty chart
    // with index 0 also counts as being at the end.
    if (kChart_->kLineIndex >= shown) kChart_->kLineIndex = static_cast<int32_t>(series.size());
    kChart_->updateRightItems(series);
  }
}

// Empty for every other name, which callers take as no candle chart on screen.
std::optional<PriceChartPanelBase::Period> PriceChartPanelBase::shownPeriod() const {
  if (curStr_ == "DayK") return Period::Day;
  if (curStr_ == "WeekK") return Period::Week;
  if (curStr_ == "MonthK") return Period::Month;
  return std::nullopt;
}

PriceChartPanelBase::Rights PriceChartPanelBase::rights() const {
  // Before the menu is built there is no title to read, so the bars count as unadjusted.
  if (!empowermentBut_) return Rights::None;
  return PriceChartPanelData::rightsOfTitle(empowermentBut_->currentTitle());
}

// ---- the ex-rights menu

void PriceChartPanelBase::doEmpowermentBut(pf::Button& /*button*/) {
  // A timer left from an earlier tap would close the menu too soon, so each tap starts the full
  // time again.
  if (removeTime_) removeTime_->invalidate();
  empowermentBut_->setTitleColor(pf::Color::white());
  auto menu = empView_;
  pf::View::animate(kSlideSeconds, [this, menu] { addSubview(menu); });
  removeTime_ = pf::RunLoop::main().scheduleTimer<PriceChartPanelBase>(
      kMenuSeconds, false, panel(), [](PriceChartPanelBase& p) { p.removeEmpView(); });
}

// Called by the one-shot timer; both members are checked, so a call with no menu or timer does
// nothing.
void PriceChartPanelBase::removeEmpView() {
  if (removeTime_) removeTime_->invalidate();
  if (empView_) empView_->removeFromSuperview();
}

void PriceChartPanelBase::chooseRights(Rights chosen) {
  const char* title = chosen == Rights::Before  ? PriceChartPanelData::kTitleBefore
                      : chosen == Rights::After ? PriceChartPanelData::kTitleAfter
                                                : PriceChartPanelData::kTitleNone;
  // Set first and on any tab: if a time chart is shown no series is drawn now, but the next candle
  // tab picks the choice up through rights().
  empowermentBut_->setTitle(title);
  const std::optional<Period> period = shownPeriod();
  if (period) {
    // The hint box told of a bar before the new adjustment.
    kChart_->doHideNoticeView();
    putSeries(data_.series(*period, chosen, style_.unadjustedWhenMissing), style_.keepsKLineWindow);
  }
  const pf::Color red = PriceCellStyle::color(kMenuRed);
  // Each of the three is set on every choice, so the entry chosen before loses its red and exactly
  // one stays marked.
  but_->setBackgroundColor(chosen == Rights::Before ? red : pf::Color::clear());
  but1_->setBackgroundColor(chosen == Rights::After ? red : pf::Color::clear());
  but2_->setBackgroundColor(chosen == Rights::None ? red : pf::Color::clear());
  // The block holds its own pointer to the menu, so it does not depend on the panel when it runs.
  auto menu = empView_;
  pf::View::animate(kSlideSeconds, [menu] { menu->removeFromSuperview(); });
}

void PriceChartPanelBase::doNoRight(pf::Button& /*button*/) { chooseRights(Rights::None); }
void PriceChartPanelBase::doBeforeRight(pf::Button& /*button*/) { chooseRights(Rights::Before); }
void PriceChartPanelBase::doAfterRight(pf::Button& /*button*/) { chooseRights(Rights::After); }

// ---- the order book

void PriceChartPanelBase::doHideAndShowStall(pf::Button& /*button*/, bool isHide) {
  if (!stallView_) return;
  // With a content width of 320 the shown book spans 185 to 320 and the time chart is 200 wide, 15
  // of it under the book. Hidden, the book moves to 305 and leaves a strip of 15 to see.
  const pf::Rect content = contentView_->bounds();
  const float w = content.width();
  const float h = content.height();
  const float y = style_.stallY;
  // The block captures the local sizes by reference, so it has to run before this method returns.
  pf::View::animate(kSlideSeconds, [&] {
    if (isHide) {
      stallView_->setFrame({w - kStallOverlap, y, kStallWidth, h});
      // Only a chart that shares the content with the book takes the full width back.
      if (style_.stallWithTime) timeChart_->setFrame({0, 0, w, h});
    } else {
      stallView_->setFrame({w - kStallWidth, y, kStallWidth, h});
      timeChart_->setFrame({0, 0, w - kStallWidth + kStallOverlap, h});
    }
  });
  // Puts the time chart and the book back into the content view, so toggling the book also leaves
  // a candle or five-day chart and makes curStr_ "time".
  doTime();
}
