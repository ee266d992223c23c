/*
 * Lays out equal-width tabs across the screen and switches their look when one is chosen. The
 * constructor works out the sizes, then build makes a button and a label per item, with the index
 * as the button's tag. doClick turns that tag back into an item, restyles every tab, moves
 * choosedView_ and finally calls the delegate. items_, buts_ and titleLabels_ share one index and
 * must stay in step.
 */
#include "widgets/VXTabbar.h"

#include "Classes/AppEgine/Core/Other/ColorHelper.h"
#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "platform/foundation/Device.h"

namespace {

constexpr float kIconSide = 25;
constexpr float kIconTop = 5;

}  // namespace

std::shared_ptr<VXTabbar> VXTabbar::initOnY(int y, std::vector<VXTabbarItem> items,
                                            std::weak_ptr<VXTabbarDelegate> delegate) {
  auto bar = std::make_shared<VXTabbar>(y, std::move(items));
  // Must come before build, which selects the checked tab and reports it to this delegate.
  bar->tabDelegate_ = std::move(delegate);
  bar->build();
  return bar;
}

VXTabbar::VXTabbar(int y, std::vector<VXTabbarItem> items) : items_(std::move(items)) {
  const float screen = static_cast<float>(pf::Device::screenSize().width);
  // Four tabs on a 320-point screen are 80 wide each. An empty list takes the full width instead
  // of dividing by zero.
  tabWidth_ = items_.empty() ? screen : screen / static_cast<float>(items_.size());
  setFrame({0, static_cast<float>(y), screen, kHeight});
  setBackgroundColor(ColorHelper::getAllColors(2));
}

void VXTabbar::build() {
  const float t = tabWidth_;
  // Added first, so that it lies under the buttons and labels.
  choosedView_ = std::make_shared<pf::View>(pf::Rect{0, 0, t, kHeight});
  addSubview(choosedView_);
  auto me = std::static_pointer_cast<VXTabbar>(self());
  for (size_t i = 0; i < items_.size(); ++i) {
    const VXTabbarItem& item = items_[i];
    const float x = t * static_cast<float>(i);
    auto button = pf::Button::make(pf::Button::Type::Custom, {x, 0, t, kHeight});
    button->setTitleColor(pf::Color::black());
    button->setImage(ImageHelper::localImage(item.normalImg));
    button->setTag(static_cast<int>(i));
    button->setAccessibilityIdentifier("tabbar." + std::to_string(i));
    // For a tab 80 wide the side insets are 27.5 and the bottom one 44 - 5 - 25 = 14. That leaves
    // a 25-point square ending at y = 30, just above the label at 32.
    const float side = (t - kIconSide) / 2;
    button->setImageEdgeInsets({kIconTop, side, kHeight - kIconTop - kIconSide, side});
    button->addTarget<VXTabbar>(
        me, [](VXTabbar& bar, pf::Control& c) { bar.doClick(c); }, pf::Control::TouchUpInside);
    auto label = std::make_shared<pf::Label>(pf::Rect{x, 32, t, 12});
    label->setText(item.curTitle);
    label->setTextAlignment(pf::TextAlignment::Center);
    label->setBackgroundColor(pf::Color::clear());
    label->setFont(pf::Font::boldSystemFont(12));
    buts_.push_back(button);
    titleLabels_.push_back(label);
    addSubview(button);
    addSubview(label);
  }
  // Only the first checked item is selected.
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].isChecked) {
      doClick(*buts_[i]);
      break;
    }
  }
}

void VXTabbar::doClick(const pf::Control& button) {
  const int t = button.tag();
  if (t < 0 || static_cast<size_t>(t) >= items_.size()) return;
  const pf::Color grey = pf::Color::rgb255(123, 123, 123);
  for (size_t i = 0; i < items_.size(); ++i) {
    const bool chosen = static_cast<int>(i) == t;
    buts_[i]->setImage(ImageHelper::localImage(chosen ? items_[i].normalImg : items_[i].checkedImg));
    buts_[i]->setBackgroundColor(ColorHelper::getAllColors(chosen ? 3 : -1));
    titleLabels_[i]->setTextColor(chosen ? pf::Color::white() : grey);
  }
  const float x = tabWidth_ * static_cast<float>(t);
  // The block refers to the local x, so it relies on being run before animate returns.
  pf::View::animate(0.2, [&] { choosedView_->setFrame({x, 0, tabWidth_, kHeight}); });
  if (auto d = tabDelegate()) d->vxTabbardidSelectedItem(items_[static_cast<size_t>(t)]);
}
