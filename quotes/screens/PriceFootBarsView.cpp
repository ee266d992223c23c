/*
 * Builds the bar's five buttons, places them by layout mode and turns taps into calls on a weakly
 * held delegate. initWithFrame() constructs the view and then calls addToolBar(), which needs the
 * view's own shared pointer and so cannot run in the constructor. A favourites tap asks the
 * delegate for the change and then reads the store again to set the title and icon. Buy and sell
 * pass a direction and the stock's code on, while subscribe and booking only write to the log.
 */
#include "quotes/screens/PriceFootBarsView.h"

#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "platform/foundation/Log.h"
#include "platform/ui/TextLayout.h"
#include "quotes/data/PriceChooseCach.h"
#include "quotes/screens/PriceCellStyle.h"
#include "quotes/screens/StockImage.h"

namespace {

const char* const kAddTitle = "添加自选";
const char* const kDeleteTitle = "删除自选";
constexpr float kButtonHeight = 40;

}  // namespace

std::shared_ptr<PriceFootBarsView> PriceFootBarsView::initWithFrame(
    const pf::Rect& frame, int32_t footNum, std::shared_ptr<_HQ_stock_info> priceInfo,
    std::weak_ptr<PriceFootBarsView_Delegate> delegate) {
  auto bar = std::make_shared<PriceFootBarsView>(frame, footNum, std::move(priceInfo), std::move(delegate));
  // A bar made with the constructor alone has no buttons: buttons_ is empty and addSelfSelected_
  // is null.
  bar->addToolBar();
  return bar;
}

// A null priceInfo is replaced by an empty stock, so later code can dereference priceInfo_. The
// two favourites icons are made here because addToolBar() picks one of them.
PriceFootBarsView::PriceFootBarsView(const pf::Rect& frame, int32_t footNum, std::shared_ptr<_HQ_stock_info> priceInfo,
                                     std::weak_ptr<PriceFootBarsView_Delegate> delegate)
    : pf::View(frame),
      index_(footNum),
      priceInfo_(priceInfo ? std::move(priceInfo) : std::make_shared<_HQ_stock_info>()),
      footDelegate_(std::move(delegate)) {
  setBackgroundColor(PriceCellStyle::color("#0F85CC"));
  addImage_ = StockImage::instance()->addImage(pf::Color::white(), 10);
  deleteImage_ = StockImage::instance()->deleteImage(pf::Color::white(), 10);
}

// Reads the store anew at each call and compares market and code together, since a code alone does
// not identify a stock.
bool PriceFootBarsView::isStoredFavourite(const _HQ_stock_info& stock) {
  for (const auto& bean : PriceChooseCach::instance()->queryChooseHQ()) {
    if (bean->market() == stock.market() && bean->stkCode() == stock.stkCode()) return true;
  }
  return false;
}

void PriceFootBarsView::addToolBar() {
  isAdd_ = isStoredFavourite(*priceInfo_);
  btnTitle_ = isAdd_ ? kDeleteTitle : kAddTitle;
  const pf::Font font = pf::Font::systemFont(14);
  const float w = bounds().width();
  // Centres the buttons vertically: a bar 50 high gives 25 - 20 = 5.
  const float y = bounds().height() / 2 - kButtonHeight / 2;
  // Button width d comes from the title, and v is the gap left when three buttons share the bar.
  // With a title 56 wide and a bar 500 wide, d is 142 and v is (500 - 426) / 4 = 18.5, so the
  // three slots start at 18.5, 179 and 339.5.
  const float d = 2 * pf::measureText(btnTitle_, font).width + 30;
  const float v = (w - 3 * d) / 4;

  auto self = std::static_pointer_cast<PriceFootBarsView>(pf::View::self());
  struct Spec {
    const char* title;
    pf::ImagePtr image;
    const char* identifier;
  };
  const pf::Size icon{22, 22};
  // The entries must stay in the order of the Tag enum: the loop index becomes the button's tag,
  // and buttons_ is indexed by Tag.
  const Spec specs[] = {
      {"买入", StockImage::instance()->buyImage(), "detail.buy"},
      {"卖出", StockImage::instance()->sellImage(), "detail.sell"},
      {btnTitle_.c_str(), isAdd_ ? deleteImage_ : addImage_, "detail.favourite"},
      {"申购", ImageHelper::imageWithImageSimple(ImageHelper::localImage("butSubscribe.png"), icon),
       "detail.subscribe"},
      {"预约", ImageHelper::imageWithImageSimple(ImageHelper::localImage("butBooking.png"), icon), "detail.booking"},
  };
  for (int tag = 0; tag < 5; ++tag) {
    auto button = std::make_shared<pf::Button>(pf::Button::Type::Custom);
    button->setTitle(specs[tag].title);
    button->setTitleColor(pf::Color::white());
    button->titleLabel()->setFont(font);
    button->setImage(specs[tag].image);
    button->setTag(tag);
    button->setAccessibilityIdentifier(specs[tag].identifier);
    button->addTarget<PriceFootBarsView>(
        self, [](PriceFootBarsView& bar, pf::Control& c) { bar.selectedButAction(static_cast<pf::Button&>(c)); },
        pf::Control::TouchUpInside);
    buttons_.push_back(button);
  }
  addSelfSelected_ = buttons_[kFavourite];

  auto place = [&](Tag tag, float x) { buttons_[tag]->setFrame({x, y, d, kButtonHeight}); };
  switch (index_) {
    case 0:
      place(kFavourite, w / 2 - d / 2);
      break;
    case 1:
      place(kBuy, v);
      place(kSell, d + 2 * v);
      place(kFavourite, w / 2 - d / 2);
      break;
    case 2:
      place(kSubscribe, v);
      place(kBooking, d + 2 * v);
      place(kFavourite, 2 * d + 3 * v);
      break;
    default:
      // Returns before addSubview(), so an unknown mode leaves the bar empty although the buttons
      // exist.
      return;
  }
  addSubview(addSelfSelected_);
}

void PriceFootBarsView::selectedButAction(pf::Button& button) {
  switch (button.tag()) {
    case kBuy:
      BusinessAction("0");
      break;
    case kSell:
      BusinessAction("1");
      break;
    case kFavourite:
      sharePlugin();
      break;
    case kSubscribe:
      SubscribeAction("3");
      break;
    case kBooking:
      BookingAction("4");
      break;
    default:
      break;
  }
}

void PriceFootBarsView::BusinessAction(const std::string& direction) {
  // If the delegate is gone, the tap does nothing but log.
  if (auto d = footDelegate_.lock()) d->doJumpTradeViewController(direction, priceInfo_->stkCode());
  pf::log("买卖");
}

void PriceFootBarsView::SubscribeAction(const std::string& /*text*/) { pf::log("跳转申购"); }
void PriceFootBarsView::BookingAction(const std::string& /*text*/) { pf::log("跳转预约"); }

void PriceFootBarsView::showFavourite(bool isAdd) {
  isAdd_ = isAdd;
  btnTitle_ = isAdd ? kDeleteTitle : kAddTitle;
  // The state and title are kept even when no button has been built yet.
  if (!addSelfSelected_) return;
  addSelfSelected_->setImage(isAdd ? deleteImage_ : addImage_);
  addSelfSelected_->setTitle(btnTitle_);
  setNeedsDisplay();
}

void PriceFootBarsView::sharePlugin() {
  pf::log("添加自选功能");
  // The request is the opposite of the state shown. If the delegate is gone or the change fails,
  // the store is unchanged and the button keeps its title.
  const bool wanted = !isAdd_;
  if (auto d = footDelegate_.lock()) d->addOptionalWithPriceData(priceInfo_, wanted);
  // The delegate has stored the change (or failed to): show what is stored.
  showFavourite(isStoredFavourite(*priceInfo_));
}
