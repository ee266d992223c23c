/*
 * Puts the search field into the navigation bar and the list into the content view, and acts as
 * the delegate of both. init makes the pool and the bar, while the list comes only with loadView,
 * so code that reaches for the list from the field checks that it exists. A text goes through
 * doSearch, which cuts it, looks it up in the pool and hands on only results that are not empty.
 * The field takes the keypad when the screen has appeared and gives it up when the screen goes,
 * and the tab bar is hidden in between.
 */
#include "quotes/screens/PriceSearchViewController.h"

#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/LeadingNumber.h"
#include "platform/foundation/Text.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "quotes/screens/PriceCellStyle.h"
#include "quotes/screens/PriceStockDetailPush.h"

namespace {
// Compares numbers, not text: as text, "10.3" would sort before "7".
bool before7() { return pf::leadingFloat(pf::Device::systemVersion()) < 7.0f; }
}  // namespace

void PriceSearchViewController::init(std::shared_ptr<AppContextImpl> context) {
  PriceBaseViewController::init(std::move(context));
  pool_ = _HQStockPool_::initWithDelegate({});
  addNavigationBar();
}

void PriceSearchViewController::addNavigationBar() {
  const float W = pf::Screen::bounds().width();
  auto holder = std::make_shared<pf::View>(pf::Rect{0, 0, 0.8f * W, 30});
  // The box sits inside a holder so that it can be moved 5 points to the left from system 7 on,
  // while the bar item keeps its own frame.
  auto box = std::make_shared<pf::View>(pf::Rect{before7() ? 0.0f : -5.0f, 0, 0.8f * W, 30});
  box->setBackgroundColor(PriceCellStyle::color("#ffffff"));
  box->layer().cornerRadius = 5;
  auto icon = std::make_shared<pf::ImageView>(ImageHelper::localImage("but_search.png"));
  icon->setFrame({10, 8, 15, 15});
  // At a screen width of 320 the box is 256 wide and the field runs from 30 to 252.72, so it
  // starts right of the icon, which ends at 25, and stays inside the box.
  searchTextField_ = GATextField::initWithFrame({30, 1, 0.87f * 0.8f * W, 30});
  searchTextField_->setPlaceholder("输入股票名称/代码添加自选股");
  searchTextField_->setFont(pf::Font::systemFont(13));
  searchTextField_->setTextColor(PriceCellStyle::color("#878787"));
  searchTextField_->setAccessibilityIdentifier("search.field");
  searchTextField_->setDelegate(std::static_pointer_cast<PriceSearchViewController>(controllerSelf()));
  if (!before7()) searchTextField_->setTintColor(pf::Color::lightGray());
  box->addSubview(icon);
  box->addSubview(searchTextField_);
  holder->addSubview(box);
  auto item = navigationItem();
  item->setLeftBarButtonItem(pf::BarButtonItem::withCustomView(holder));

  auto cancel = pf::Button::make(pf::Button::Type::Custom, {0, 0, 70, 50});
  cancel->setTitle("取消");
  cancel->titleLabel()->setFont(pf::Font::systemFont(15));
  cancel->setTitleColor(pf::Color::white(), pf::Control::Normal);
  cancel->setAccessibilityIdentifier("search.cancel");
  cancel->addTarget<PriceSearchViewController>(
      std::static_pointer_cast<PriceSearchViewController>(controllerSelf()),
      [](PriceSearchViewController& screen, pf::Control&) { screen.doBack(); }, pf::Control::TouchUpInside);
  // The negative space draws the button closer to the edge of the bar, by 10 points more from
  // system 7 on.
  item->setRightBarButtonItems(
      {pf::BarButtonItem::fixedSpace(before7() ? -15.0f : -25.0f), pf::BarButtonItem::withCustomView(cancel)});
  searchTextField_->resignFirstResponder();
  searchTextField_->becomeFirstResponder();
}

void PriceSearchViewController::loadView() {
  PriceBaseViewController::loadView();
  const pf::Rect& content = contentFrame();
  priceSearchView_ = PriceSearchView::initWithFrame({0, 0, content.width(), content.height() + 44});
  priceSearchView_->setSearchViewDelegate(std::static_pointer_cast<PriceSearchViewController>(controllerSelf()));
  // The history is read here and not in viewWillAppear, so coming back from a detail keeps the
  // list that was on show. Stocks chosen meanwhile appear when the screen is next made.
  priceSearchView_->priceSearchViewWillAppear();
  contentView()->addSubview(priceSearchView_);
}

void PriceSearchViewController::viewWillAppear(bool animated) {
  PriceBaseViewController::viewWillAppear(animated);
  adjustContentInsetForBars();
  showTabBar(false);
}

void PriceSearchViewController::viewDidAppear(bool animated) {
  PriceBaseViewController::viewDidAppear(animated);
  // The keypad can only be shown once the field is in a window: open it
  // again now that the screen is shown.
  if (searchTextField_) {
    // The field may count as first responder since addNavigationBar; giving that up first makes
    // the next call a real change.
    searchTextField_->resignFirstResponder();
    searchTextField_->becomeFirstResponder();
  }
}

void PriceSearchViewController::viewWillDisappear(bool animated) {
  PriceBaseViewController::viewWillDisappear(animated);
  if (searchTextField_ && searchTextField_->isFirstResponder()) searchTextField_->resignFirstResponder();
  // Runs when a detail is pushed as well as when the user goes back; viewWillAppear hides the tab
  // bar again on return.
  showTabBar(true);
}

void PriceSearchViewController::doBack() {
  if (auto nav = navigationController()) nav->popViewController(true);
}

void PriceSearchViewController::doSearch(GATextField& field) {
  std::string word = field.text();
  // An emptied field leaves the last list standing; it does not bring the history back.
  if (word.empty()) return;
  // Counts characters: "6000001" has seven and becomes "600000", which is also written back to the
  // field. Should setText report a change, the nested search sees six characters and does not cut
  // again.
  if (pf::text::length(word) > kMaxSearchLength) {
    word = pf::text::substr(word, 0, kMaxSearchLength);
    field.setText(word);
  }
  auto found = pool_->findStocksByWord(word);
  // A word without matches changes neither the list nor its mode: after "600" has found stocks,
  // "60099" still shows them.
  if (!found.empty() && priceSearchView_) priceSearchView_->refreshData(std::move(found));
}

void PriceSearchViewController::doPriceDetail(const std::shared_ptr<_HQ_stock_info>& stock) {
  pushStockDetail(*this, appContext(), stock);
}

void PriceSearchViewController::packUpkeyboard() {
  if (searchTextField_ && searchTextField_->isFirstResponder()) searchTextField_->resignFirstResponder();
}
