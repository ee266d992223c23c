/*
 * Gives a temporary tab bar one item with the value, then moves the badge view that bar built onto
 * the target view.
 */
#include "widgets/UIViewBadge.h"

#include "platform/ui/TabBar.h"

std::shared_ptr<pf::View> UIViewBadge::showBadgeValue(pf::View& view, const std::string& value) {
  auto bar = std::make_shared<pf::TabBar>(pf::Rect{0, 0, 320, 50});
  auto item = std::make_shared<pf::TabBarItem>("", nullptr, 0);
  item->setBadgeValue(value);
  bar->setItems({item});
  for (auto& tab : bar->subviews()) {
    for (auto& inner : tab->subviews()) {
      if (!std::dynamic_pointer_cast<pf::TabBarBadgeView>(inner)) continue;
      // Holds its own reference, since `inner` may refer into a list that the move to a new parent
      // changes.
      auto badge = inner;
      view.addSubview(badge);
      const pf::Size size = badge->bounds().size;
      // A badge 20 wide on a view 100 wide gets x = 80, so their right edges meet.
      badge->setFrame({view.bounds().width() - size.width, 0, size.width, size.height});
      return badge;
    }
  }
  return nullptr;
}

void UIViewBadge::removeBadgeValue(pf::View& view) {
  for (auto& v : view.subviews()) {
    if (std::dynamic_pointer_cast<pf::TabBarBadgeView>(v)) {
      v->removeFromSuperview();
      // Stops at once, because the removal can change the list being walked.
      return;
    }
  }
}
