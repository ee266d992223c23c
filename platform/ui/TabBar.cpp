/*
 * Builds a bar of tabs out of button subviews made from its items. The buttons copy what they show
 * when they are made, so a change of items, badge or bar size goes through rebuild, which throws
 * them all away and makes new ones. Each item points weakly back at its bar to ask for that, and a
 * tapped button hands its item to setSelectedItem.
 */
#include "platform/ui/TabBar.h"

#include <algorithm>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextLayout.h"

namespace pf {

namespace {

constexpr float kBadgeHeight = 18;
const Font& badgeFont() {
  static const Font font = Font::boldSystemFont(12);
  return font;
}

}  // namespace

TabBarBadgeView::TabBarBadgeView(std::string value) : value_(std::move(value)) {
  setBackgroundColor(Color::clear());
  setUserInteractionEnabled(false);
  setFrame({{0, 0}, sizeThatFits({})});
}

Size TabBarBadgeView::sizeThatFits(Size) const {
  // The floor of 18 keeps a short value round: text 6 points wide would give 16 and is widened to
  // 18, while 20 points gives 30.
  return {std::max(kBadgeHeight, measureText(value_, badgeFont()).width + 10), kBadgeHeight};
}

void TabBarBadgeView::drawRect(GraphicsContext& ctx, const Rect&) {
  ctx.setFillColor(Color::rgb255(255, 59, 48));
  ctx.beginPath();
  ctx.addRoundedRect(bounds(), kBadgeHeight / 2);
  ctx.fillPath();
  const Size text = measureText(value_, badgeFont());
  ctx.setFillColor(Color::white());
  ctx.drawText(value_, {(bounds().width() - text.width) / 2, (bounds().height() - text.height) / 2}, badgeFont());
}

TabBarItem::TabBarItem(std::string title, ImagePtr image, int tag)
    : title_(std::move(title)), image_(std::move(image)), tag_(tag) {}

void TabBarItem::setBadgeValue(std::optional<std::string> value) {
  badge_ = std::move(value);
  // An item that no living bar holds just stores the value; the badge appears when a bar next
  // builds its button.
  if (auto bar = bar_.lock()) bar->rebuild();
}

// One tab: the image, the title under it and the badge.
class TabBar::ItemButton : public Control {
 public:
  ItemButton(const std::shared_ptr<TabBarItem>& item, const Rect& frame) : Control(frame) {
    const float w = frame.width();
    auto image = std::make_shared<ImageView>(Rect{(w - 30) / 2, 4, 30, 30});
    image->setImage(item->image());
    image->setContentMode(ContentMode::ScaleAspectFit);
    addSubview(image);
    auto title = std::make_shared<Label>(Rect{0, frame.height() - 15, w, 13});
    title->setText(item->title());
    title->setFont(Font::systemFont(10));
    title->setTextAlignment(TextAlignment::Center);
    title->setBackgroundColor(Color::clear());
    addSubview(title);
    if (item->badgeValue() && !item->badgeValue()->empty()) {
      auto badge = std::make_shared<TabBarBadgeView>(*item->badgeValue());
      // In a tab 80 wide the image spans x 25 to 55 and the badge starts at 46, so it overlaps the
      // image's right edge.
      badge->setFrame({w / 2 + 6, 2, badge->bounds().width(), badge->bounds().height()});
      addSubview(badge);
    }
  }
};

TabBar::TabBar(const Rect& frame) : View(frame) { setBackgroundColor(Color::rgb255(247, 247, 247)); }

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items) {
  // Old links are cleared before new ones are set, so an item present in both lists ends up linked
  // to this bar.
  for (auto& item : items_) item->bar_.reset();
  items_ = std::move(items);
  auto me = std::static_pointer_cast<TabBar>(self());
  for (auto& item : items_) item->bar_ = me;
  rebuild();
}

void TabBar::setSelectedItem(const std::shared_ptr<TabBarItem>& item) {
  selected_ = item;
  setNeedsDisplay();
}

void TabBar::rebuild() {
  while (!subviews().empty()) subviews().back()->removeFromSuperview();
  const float w = items_.empty() ? 0 : bounds().width() / static_cast<float>(items_.size());
  for (size_t i = 0; i < items_.size(); ++i) {
    std::weak_ptr<TabBar> weak = std::static_pointer_cast<TabBar>(self());
    // Weak references, because the bar owns the button and the button owns this action: a strong
    // pointer to the bar would keep it alive for good.
    std::weak_ptr<TabBarItem> item = items_[i];
    auto button = std::make_shared<ItemButton>(items_[i], Rect{w * static_cast<float>(i), 0, w, bounds().height()});
    button->addAction(
        [weak, item](Control&) {
          if (auto bar = weak.lock()) bar->setSelectedItem(item.lock());
        },
        Control::TouchUpInside);
    addSubview(button);
  }
}

void TabBar::layoutSubviews() {
  const float w = items_.empty() ? 0 : bounds().width() / static_cast<float>(items_.size());
  for (size_t i = 0; i < subviews().size(); ++i) {
    const Rect f = subviews()[i]->frame();
    // Rebuilds just when a button no longer fits: four tabs in a bar widened from 320 to 400 go
    // from 80 to 100 each. The return matters, as rebuild has replaced the subviews being walked.
    if (f.width() != w || f.height() != bounds().height()) {
      rebuild();
      return;
    }
  }
}

void TabBar::drawRect(GraphicsContext& ctx, const Rect&) {
  ctx.setFillColor(Color::rgb255(178, 178, 178));
  ctx.fillRect({0, 0, bounds().width(), 0.5f});
}

}  // namespace pf
