/*
 * Checks how a tab bar splits its width into tabs and shows badges. A recursive walk of the view
 * tree gathers the badge views; the test then changes badge values after the items are set,
 * searches again, and finally sends a touch-up event to a tab to check the selection.
 */
#include "platform/ui/TabBar.h"

#include <gtest/gtest.h>

namespace pf {
namespace tab_bar_test {

std::vector<std::shared_ptr<TabBarBadgeView>> badgesIn(View& view) {
  std::vector<std::shared_ptr<TabBarBadgeView>> out;
  for (auto& v : view.subviews()) {
    if (auto b = std::dynamic_pointer_cast<TabBarBadgeView>(v)) out.push_back(b);
    auto inner = badgesIn(*v);
    out.insert(out.end(), inner.begin(), inner.end());
  }
  return out;
}

TEST(TabBar, ItemsWithABadgeValueCarryABadgeViewInTheirTab) {
  auto bar = std::make_shared<TabBar>(Rect{0, 0, 320, 50});
  auto a = std::make_shared<TabBarItem>("行情", nullptr, 0);
  auto b = std::make_shared<TabBarItem>("资讯", nullptr, 1);
  a->setBadgeValue("3");
  bar->setItems({a, b});
  ASSERT_EQ(bar->subviews().size(), 2u);
  // Two items share a width of 320, so the second tab starts at 160.
  EXPECT_EQ(bar->subviews()[1]->frame(), (Rect{160, 0, 160, 50}));
  auto badges = badgesIn(*bar);
  ASSERT_EQ(badges.size(), 1u);
  EXPECT_EQ(badges[0]->value(), "3");
  EXPECT_EQ(badges[0]->superview(), bar->subviews()[0]);
  EXPECT_EQ(badges[0]->bounds().height(), 18);

  b->setBadgeValue("99");
  // An empty value must take the first tab's badge away without another setItems.
  a->setBadgeValue("");
  badges = badgesIn(*bar);
  ASSERT_EQ(badges.size(), 1u);
  EXPECT_EQ(badges[0]->value(), "99");
  EXPECT_GT(badges[0]->bounds().width(), 18) << "wide enough for two digits";

  std::dynamic_pointer_cast<Control>(bar->subviews()[1])->sendActionsForControlEvents(Control::TouchUpInside);
  EXPECT_EQ(bar->selectedItem(), b);
}

}  // namespace tab_bar_test
}  // namespace pf
