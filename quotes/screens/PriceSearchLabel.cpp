/*
 * Builds a search bar from a grey box, an icon and a disabled text field, and hands out one shared
 * instance of it. The content is added only when initWithFrame makes the bar, so that call has to
 * come before shareSearchTextField if the box and field are wanted. A tap on the icon reaches the
 * delegate through doAdd, and does nothing once the delegate is gone.
 */
#include "quotes/screens/PriceSearchLabel.h"

#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "platform/ui/Button.h"
#include "quotes/screens/PriceCellStyle.h"

namespace {
// Returns a reference to the one slot, so callers can fill it or empty it in place.
std::shared_ptr<PriceSearchLabel>& shared() {
  static std::shared_ptr<PriceSearchLabel> bar;
  return bar;
}
}  // namespace

std::shared_ptr<PriceSearchLabel> PriceSearchLabel::initWithFrame(const pf::Rect& frame,
                                                                  std::weak_ptr<PriceSearchLabelDelegate> delegate) {
  auto& bar = shared();
  if (bar) return bar;
  bar = std::make_shared<PriceSearchLabel>(frame);
  // Called after construction, because the icon's target needs a shared pointer to the bar.
  bar->addTopSearchBar();
  bar->setSearchLabelDelegate(std::move(delegate));
  bar->setBackgroundColor(pf::Color::white());
  return bar;
}

std::shared_ptr<PriceSearchLabel> PriceSearchLabel::shareSearchTextField() {
  auto& bar = shared();
  if (!bar) bar = std::make_shared<PriceSearchLabel>();
  return bar;
}

void PriceSearchLabel::resetShared() { shared().reset(); }

PriceSearchLabel::PriceSearchLabel(const pf::Rect& frame) : pf::View(frame) {}

void PriceSearchLabel::addTopSearchBar() {
  // Places follow the width: at 320 the box starts at 8 and is 304 wide, the icon starts at 49,
  // and the field starts at 69 and is 192 wide.
  const float W = bounds().width();
  auto box = std::make_shared<pf::View>(pf::Rect{0.025f * W, 0, 0.95f * W, 35});
  box->layer().cornerRadius = 5;
  box->setBackgroundColor(PriceCellStyle::color("#EEEEEE"));
  auto icon = pf::Button::make(pf::Button::Type::Custom, {0.2f * W - 15, 10, 15, 15});
  icon->setBackgroundImage(ImageHelper::localImage("but_search.png"));
  icon->setAccessibilityIdentifier("searchLabel.icon");
  icon->addTarget<PriceSearchLabel>(
      std::static_pointer_cast<PriceSearchLabel>(self()), [](PriceSearchLabel& bar, pf::Control&) { bar.doAdd(); },
      pf::Control::TouchUpInside);
  searchTextField_ = GATextField::initWithFrame({0.2f * W + 5, 3, 0.6f * W, 30});
  searchTextField_->setPlaceholder("输入股票名称/代码添加自选股");
  searchTextField_->setFont(pf::Font::systemFont(14));
  searchTextField_->setTextColor(PriceCellStyle::color("#5D5C5A"));
  searchTextField_->setEnabled(false);
  box->addSubview(icon);
  box->addSubview(searchTextField_);
  addSubview(box);
}

void PriceSearchLabel::doAdd() {
  if (auto d = searchLabelDelegate()) d->doPriceSearchLabel();
}

void PriceSearchLabel::touchesBegan(const pf::TouchSet& /*touches*/, const pf::Event& /*event*/) {
  if (searchTextField_) searchTextField_->resignFirstResponder();
}
