/*
 * Shows one information page at a time in a container under a bar of tab buttons.
 * initDataAndArray() stores the input, and viewDidLoad() then builds the child pages, the
 * container and the bar from it. A touch goes to btnChangeCtl(), which restyles the bar, starts
 * the switch in changeCtl() and sends the page's height through returnInfoViewHeight(). Pages
 * report their own heights through that same method, as their delegate is this panel. Switches run
 * one after another, guarded by switching_, pendingCtl_ and currentCtl_.
 */
#include "info/screens/InfoMainViewController.h"

#include "Classes/AppEgine/Core/Other/TradeCommonUtil.h"

namespace {

// Text that can't be parsed as a colour gives black, so callers need no check.
pf::Color mainColor(const char* text) { return TradeCommonUtil::stringToColor(text).value_or(pf::Color::black()); }

}  // namespace

// The number of titles also decides barHeight(), which later layout reads again. Changing the
// titles after the bar is built would move the container without rebuilding the buttons.
void InfoMainViewController::initDataAndArray(std::vector<std::string> titles,
                                              std::shared_ptr<_HQ_stock_info> stockInfo) {
  butSegArray_ = std::move(titles);
  stockInfo_ = std::move(stockInfo);
}

void InfoMainViewController::viewDidLoad() { initUI(); }

// Without a stock the pages get empty strings. Each page is created here, but only the news page
// has its view asked for; the others wait for changeCtl().
void InfoMainViewController::initUI() {
  const float w = view()->bounds().size.width;
  const std::string code = stockInfo_ ? stockInfo_->stkCode() : "";
  const std::string market = stockInfo_ ? stockInfo_->market() : "";
  const std::string name = stockInfo_ ? stockInfo_->stkName() : "";
  infoNewsCtl_ = InfoNewsViewController::initWithstockCode(code, market, name);
  infoNoticeCtl_ = InfoNoticeViewController::initWithstockCode(code, market, name);
  infoCommentCtl_ = InfoCommentViewController::initWithstockCode(code, market, name);
  companyInCtl_ = InfoCompanyIntroductionController::initWithStkCode(code);
  financeCtl_ = InfoFinanceController::initWithStkCode(code);
  stockHolderCtl_ = StockHolderViewController::initWithStkCode(code);

  // Delegates are set and the container exists before the news view is first asked for, so a
  // height reported during loading finds both.
  auto me = std::dynamic_pointer_cast<HQInfoDelegate>(controllerSelf());
  infoNewsCtl_->setDelegate(me);
  infoNoticeCtl_->setDelegate(me);
  infoCommentCtl_->setDelegate(me);
  companyInCtl_->setDelegate(me);
  financeCtl_->setDelegate(me);
  stockHolderCtl_->setDelegate(me);
  for (const std::shared_ptr<pf::ViewController>& page : std::initializer_list<std::shared_ptr<pf::ViewController>>{
           infoNewsCtl_, infoNoticeCtl_, infoCommentCtl_, companyInCtl_, financeCtl_, stockHolderCtl_}) {
    addChildViewController(page);
  }

  container_ = std::make_shared<pf::View>(pf::Rect{0, barHeight(), w, kStartHeight});
  auto news = infoNewsCtl_->view();
  news->setFrame({0, 0, w, news->bounds().size.height});
  container_->addSubview(news);
  view()->addSubview(container_);

  currentCtl_ = infoNewsCtl_;
  addToolBar();
}

void InfoMainViewController::styleButton(pf::Button& button, bool selected) const {
  button.setBackgroundColor(selected ? mainColor(kSelectedColor) : pf::Color::white());
  button.setTitleColor(selected ? pf::Color::white() : mainColor(kTitleColor));
}

// Lays the titles out three to a row with a margin of 5 at each side; a single title takes the
// full width. With a width of 320, title 4 is in column 1, row 1: x = 310 * 1 / 3 + 5, about
// 108.3, and y = 35.
void InfoMainViewController::addToolBar() {
  const float w = view()->bounds().size.width;
  titleView_ = std::make_shared<pf::View>(pf::Rect{0, 0, w, barHeight()});
  titleView_->setBackgroundColor(pf::Color::white());
  // The buttons live in this controller's own view, so a strong pointer in their action would keep
  // the controller alive in a cycle.
  std::weak_ptr<InfoMainViewController> weak = std::static_pointer_cast<InfoMainViewController>(controllerSelf());
  const bool one = butSegArray_.size() == 1;
  for (size_t i = 0; i < butSegArray_.size(); ++i) {
    const auto col = static_cast<float>(i % 3);
    const auto row = static_cast<float>(i / 3);
    const pf::Rect frame = one ? pf::Rect{0, 0, w, kRowHeight}
                               : pf::Rect{(w - 10) * col / 3 + 5, kRowHeight * row, (w - 10) / 3, kRowHeight};
    auto button = pf::Button::make(pf::Button::Type::Custom, frame);
    button->setTitle(butSegArray_[i]);
    if (i == 0) {
      styleButton(*button, true);
    } else {
      button->setTitleColor(mainColor(kTitleColor));
    }
    // btnChangeCtl() picks the page by this index, so the titles must come in the order of its
    // cases.
    button->setTag(static_cast<int>(i));
    button->layer().borderWidth = 1;
    button->layer().borderColor = mainColor(kSelectedColor);
    button->titleLabel()->setFont(pf::Font::boldSystemFont(13));
    button->setAccessibilityIdentifier("info.tab." + std::to_string(i));
    // The tab switches when the finger lands.
    button->addAction(
        [weak](pf::Control& c) {
          if (auto me = weak.lock()) me->btnChangeCtl(static_cast<pf::Button&>(c));
        },
        pf::Control::TouchDown);
    titleView_->addSubview(button);
  }
  view()->addSubview(titleView_);
}

// Read from the bar's subviews, so there is no second list to keep in step; empty until the bar is
// built.
std::vector<std::shared_ptr<pf::Button>> InfoMainViewController::buttons() const {
  std::vector<std::shared_ptr<pf::Button>> out;
  if (!titleView_) return out;
  for (const auto& v : titleView_->subviews()) {
    if (auto b = std::dynamic_pointer_cast<pf::Button>(v)) out.push_back(b);
  }
  return out;
}

// Touching the tab on show starts no switch but still restyles the bar and reports the height
// again. A tag beyond the six cases leaves the page null and reports kStartHeight.
void InfoMainViewController::btnChangeCtl(pf::Button& tapped) {
  for (const auto& b : buttons()) styleButton(*b, b->tag() == tapped.tag());
  std::shared_ptr<pf::ViewController> page;
  float height = kStartHeight;
  switch (tapped.tag()) {
    case 0:
      page = infoNewsCtl_;
      height = static_cast<float>(infoNewsCtl_->currentHeight());
      break;
    case 1:
      page = infoNoticeCtl_;
      height = static_cast<float>(infoNoticeCtl_->currentHeight());
      break;
    case 2:
      page = infoCommentCtl_;
      height = static_cast<float>(infoCommentCtl_->currentHeight());
      break;
    case 3:
      page = companyInCtl_;
      height = companyInCtl_->_currentHeight();
      break;
    case 4:
      page = financeCtl_;
      height = financeCtl_->_currentHeight();
      break;
    case 5:
      page = stockHolderCtl_;
      height = stockHolderCtl_->_currentHeight();
      break;
    default:
      break;
  }
  if (page) changeCtl(page);
  returnInfoViewHeight(height);
  if (auto d = infoDelegate()) d->infoPageSwitched();
}

// Asking for the page's view loads it on first use. currentCtl_ stays the page being left until
// the transition completes.
void InfoMainViewController::changeCtl(const std::shared_ptr<pf::ViewController>& page) {
  if (switching_) {
    // Two switches at once would leave both new pages in the container.
    pendingCtl_ = page;
    return;
  }
  if (!page || page == currentCtl_) return;
  const float w = view()->bounds().size.width;
  auto pageView = page->view();
  pageView->setFrame({0, 0, w, pageView->bounds().size.height});
  switching_ = true;
  std::weak_ptr<InfoMainViewController> weak = std::static_pointer_cast<InfoMainViewController>(controllerSelf());
  pf::ViewController::TransitionOptions options;
  options.crossDissolve = true;
  transitionFromViewController(currentCtl_, page, kSwitchSeconds, options, nullptr, [weak, page](bool) {
    auto me = weak.lock();
    if (!me) return;
    // Both fields must be updated before the waiting page is started, or that call would only
    // queue itself again. Touching tab 3 and then tab 5 at once shows page 3 after 0.3 s and page
    // 5 after about 0.6 s.
    me->currentCtl_ = page;
    me->switching_ = false;
    if (auto next = std::exchange(me->pendingCtl_, nullptr)) me->changeCtl(next);
  });
}

// Needs the container, so it can't run before initUI() has made it. The container is resized even
// when no delegate is set.
void InfoMainViewController::returnInfoViewHeight(float height) {
  const float w = view()->bounds().size.width;
  container_->setFrame({0, barHeight(), w, height});
  if (auto d = infoDelegate()) d->returnInfoViewHeight(height);
}

// The casts tell the two kinds of page apart; a null currentCtl_, as before the view loads,
// matches neither.
void InfoMainViewController::reloadEmptyPage() {
  if (auto page = std::dynamic_pointer_cast<InfoListViewController>(currentCtl_)) page->askAgainIfEmpty();
  if (auto page = std::dynamic_pointer_cast<InfoTablePageController>(currentCtl_)) page->askAgainIfFailed();
}
