/*
 * Checks the navigation bar helpers through what they leave on a pf::NavigationItem: gaps, sizes,
 * identifiers, taps and title views. Further tests look at the pixels of the back image, at the
 * types and insets of NavBarButtonItem and at the strip that Navbar lays out. Buttons are reached
 * by unwrapping an item's view with buttonOf, and a tap is played by sending TouchUpInside
 * straight to the button. Tests that need a certain system version set it through SystemVersion,
 * which puts the former one back.
 */
#include "widgets/UINavigationItemCustomBarButtonItem.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/foundation/Device.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextLayout.h"
#include "widgets/Navbar.h"

namespace ui_navigation_item_custom_bar_button_item_test {

using Bar = UINavigationItemCustomBarButtonItem;

// Sets the system version for one scope. The version is shared by the whole process, so the
// destructor restores it even when a failed ASSERT leaves the test early.
class SystemVersion {
 public:
  // The former version is read in the initializer list, which runs before the body overwrites it.
  explicit SystemVersion(const char* version) : before_(pf::Device::systemVersion()) {
    pf::Device::setSystemVersion(version);
  }
  ~SystemVersion() { pf::Device::setSystemVersion(before_); }

 private:
  std::string before_;
};

// Gives null for an item whose view is not a button, such as a fixed gap, so it serves as a filter
// as well as a cast.
std::shared_ptr<pf::Button> buttonOf(const std::shared_ptr<pf::BarButtonItem>& item) {
  return std::dynamic_pointer_cast<pf::Button>(item->view());
}

TEST(NavigationBarItems, FixedGapGrowsByTenBelowSystemSeven) {
  struct Case {
    const char* version;
    float gap;
    float expected;
  };
  // A gap of -11 on "6.1" gives -11 + 10 = -1, and 0 on "5.0" gives 10; "7.0" itself and "8.1"
  // leave the gap as it is.
  for (const Case& c : {Case{"7.0", -11, -11}, Case{"6.1", -11, -1}, Case{"8.1", -5, -5}, Case{"5.0", 0, 10}}) {
    // Has to stand before the setters, because fixedGap reads the version at the moment the items
    // are built.
    SystemVersion version(c.version);
    pf::NavigationItem left, right;
    Bar::setLeftItemWithTarget(left, {}, "back_vx.png", c.gap);
    Bar::setRightItemWithTarget(right, {}, "refresh.png", c.gap);
    for (auto* item : {&left, &right}) {
      auto& items = item == &left ? item->leftBarButtonItems() : item->rightBarButtonItems();
      ASSERT_EQ(items.size(), 2u) << c.version;
      EXPECT_EQ(items[0]->kind(), pf::BarButtonItem::Kind::FixedSpace) << "the gap is outermost";
      EXPECT_FLOAT_EQ(items[0]->width(), c.expected) << c.version << " gap " << c.gap;
      EXPECT_EQ(buttonOf(items[1])->frame(), (pf::Rect{0, 0, 20, 20}));
    }
  }
}

TEST(NavigationBarItems, ImageButtonsSendTheirActionEvenWithoutTheirImage) {
  int taps = 0;
  pf::NavigationItem item;
  Bar::setLeftItemWithTarget(
      item, [&] { ++taps; }, "no-such-image.png", -11);
  // Index 1 is the button, as the gap takes index 0.
  auto button = buttonOf(item.leftBarButtonItems()[1]);
  EXPECT_EQ(button->backgroundImageForState(pf::Control::Normal), nullptr);
  button->sendActionsForControlEvents(pf::Control::TouchUpInside);
  EXPECT_EQ(taps, 1);
}

TEST(NavigationBarItems, TwoButtonsReadGapButtonTwoGapButtonOneFromTheRightEdge) {
  // Below "7.0" the space of -5 becomes -5 + 10 = 5, the width both gaps are checked for.
  SystemVersion version("6.1");
  std::vector<std::string> taps;
  pf::NavigationItem item;
  Bar::setRightTwoItemsWithTarget(
      item, [&] { taps.push_back("one"); }, [&] { taps.push_back("two"); }, "a.png", "b.png", -5);
  const auto& items = item.rightBarButtonItems();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_FLOAT_EQ(items[0]->width(), 5);
  EXPECT_FLOAT_EQ(items[2]->width(), 5);
  EXPECT_EQ(buttonOf(items[1])->frame().size, (pf::Size{20, 20}));
  EXPECT_EQ(buttonOf(items[3])->frame().size, (pf::Size{22, 22}));
  // Tapped from the right edge inward, so "two" is noted before "one". This ties each action to
  // its place as well as to its size.
  buttonOf(items[1])->sendActionsForControlEvents(pf::Control::TouchUpInside);
  buttonOf(items[3])->sendActionsForControlEvents(pf::Control::TouchUpInside);
  EXPECT_EQ(taps, (std::vector<std::string>{"two", "one"}));
}

TEST(NavigationBarItems, ButtonsCarryTheIdentifiersScriptsTapThemBy) {
  struct Case {
    // Takes a generic lambda, so one table can hold calls with quite different arguments.
    std::function<void(pf::NavigationItem&)> set;
    bool right;
    std::vector<std::string> ids;  // of the buttons, from the outer edge in
  };
  const Case cases[] = {
      {[](auto& i) { Bar::setLeftItemWithTarget(i, {}, "编辑"); }, false, {"nav.left"}},
      {[](auto& i) { Bar::setLeftItemWithTargetImage(i, {}, "nav_search.png"); }, false, {"nav.left"}},
      {[](auto& i) { Bar::setRightItemWithTarget(i, {}, "完成"); }, true, {"nav.right"}},
      {[](auto& i) { Bar::setRightItemWithTargetImage(i, {}, "nav_refresh.png"); }, true, {"nav.right"}},
      {[](auto& i) { Bar::setBackItemWithTarget(i, {}); }, false, {"nav.back"}},
      {[](auto& i) { Bar::setLeftItemWithTarget(i, {}, "back_vx.png", -11); }, false, {"nav.left"}},
      {[](auto& i) { Bar::setRightItemWithTarget(i, {}, "nav_refresh.png", -11); }, true, {"nav.right"}},
      {[](auto& i) { Bar::setRightTwoItemsWithTarget(i, {}, {}, "a.png", "b.png", -5); },
       true,
       {"nav.right.2", "nav.right.1"}},
  };
  for (const Case& c : cases) {
    pf::NavigationItem item;
    c.set(item);
    std::vector<std::string> ids;
    for (auto& bar : c.right ? item.rightBarButtonItems() : item.leftBarButtonItems()) {
      // Gaps drop out here because buttonOf is null for them: gap, button 2, gap, button 1 leaves
      // two identifiers. Reading from the button shows that a name set on the item reaches the
      // button too.
      if (auto button = buttonOf(bar)) ids.push_back(button->accessibilityIdentifier());
    }
    EXPECT_EQ(ids, c.ids);
  }
  // A button with an identifier of its own keeps it.
  auto own = NavBarButtonItem::defauleItemWithTarget({}, "分享");
  // Set before the item is made, since itemFor looks at the button's identifier at that moment and
  // falls back to "nav.right" when it is empty.
  own->button()->setAccessibilityIdentifier("share");
  pf::NavigationItem item;
  Bar::setRightItemWithButtonItem(item, *own);
  EXPECT_EQ(buttonOf(item.rightBarButtonItem())->accessibilityIdentifier(), "share");
}

TEST(NavigationBarItems, TitleViewIsReplacedAndShowsTheLatestTitle) {
  pf::NavigationItem item;
  Bar::setNewTitle(item, "行情");
  // Holding the first view keeps its memory in use, so the second label cannot land on the same
  // address and look like the same view.
  auto first = item.titleView();
  Bar::setNewTitle(item, "自选股");
  auto label = std::dynamic_pointer_cast<pf::Label>(item.titleView());
  ASSERT_TRUE(label);
  EXPECT_NE(label, first);
  EXPECT_EQ(label->text(), "自选股");
  EXPECT_EQ(label->tag(), 99901);
  EXPECT_EQ(label->frame(), (pf::Rect{0, 0, 180, 20}));
  EXPECT_EQ(label->font(), pf::Font::boldSystemFont(18));
  EXPECT_EQ(label->textColor(), pf::Color::white());

  auto image = pf::Image::filled(pf::Color::red(), {60, 16});
  Bar::setNewTitleImage(item, image);
  EXPECT_EQ(item.titleView()->tag(), 99902);
  // The bounds come from the image's own size, unlike the title label with its fixed 180 × 20.
  EXPECT_EQ(item.titleView()->bounds().size, (pf::Size{60, 16}));
}

TEST(NavigationBarItems, LoadingItemIsAWhiteSpinnerThatKeepsShowing) {
  pf::NavigationItem item;
  Bar::setRightItemWithLoadingSpace(item, -5);
  auto spinner = std::dynamic_pointer_cast<pf::ActivityIndicatorView>(item.rightBarButtonItems()[1]->view());
  ASSERT_TRUE(spinner);
  EXPECT_TRUE(spinner->isAnimating());
  EXPECT_FALSE(spinner->hidesWhenStopped());
  EXPECT_EQ(spinner->frame(), (pf::Rect{0, 1, 30, 30}));
}

// The back image alone (a 20-point button on the app's blue bar) is a
// white arrow pointing left: ink at its point and on both arms, the bar
// showing through between the arms and around them.
TEST(NavigationBarItems, TheBackImageAloneIsAnArrow) {
  pf::NavigationItem item;
  Bar::setLeftItemWithTarget(item, {}, "back_vx.png", -11);
  auto button = buttonOf(item.leftBarButtonItems()[1]);
  ASSERT_TRUE(button->backgroundImageForState(pf::Control::Normal));
  auto bar = std::make_shared<pf::View>(pf::Rect{0, 0, 20, 20});
  // The bar's red part is 17 / 255, about 0.07, so whiteAt rejects it, although its blue part of
  // about 0.93 would pass alone.
  bar->setBackgroundColor(pf::Color::rgb255(17, 153, 237));
  bar->addSubview(button);
  pf::ImagePtr shot = bar->snapshot();
  ASSERT_TRUE(shot);
  shot->writePng("back_vx_alone.png");
  const float scale = shot->scale();
  auto whiteAt = [&](float x, float y) {
    // Turns points into pixels and cuts off the fraction: at a scale of 2, y = 13.4 gives 26.8 and
    // so pixel row 26.
    pf::Color c = shot->pixelAt(static_cast<int>(x * scale), static_cast<int>(y * scale));
    return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
  };
  EXPECT_TRUE(whiteAt(7, 10)) << "the point";
  // The two arms are probed 3.4 points above and below the middle line y = 10, where the point
  // lies.
  EXPECT_TRUE(whiteAt(12, 6.6f)) << "the upper arm";
  EXPECT_TRUE(whiteAt(12, 13.4f)) << "the lower arm";
  EXPECT_FALSE(whiteAt(15, 10)) << "between the arms";
  EXPECT_FALSE(whiteAt(4, 3)) << "above the point";
  EXPECT_FALSE(whiteAt(18, 18)) << "below the lower arm";
}

TEST(NavBarButtonItems, TypesSetBackgroundsAndInsets) {
  int taps = 0;
  auto back = NavBarButtonItem::backItemWithTarget([&] { ++taps; }, "返回");
  EXPECT_EQ(back->button()->contentEdgeInsets(), (pf::EdgeInsets{10, 10, 10, 10}));
  EXPECT_EQ(back->button()->titleForState(pf::Control::Highlighted), "返回");
  back->button()->sendActionsForControlEvents(pf::Control::TouchUpInside);
  EXPECT_EQ(taps, 1);
  // Its whole title fits between the insets, past the arrow; the arrow
  // keeps its width however wide the button grows.
  const float title = pf::measureText("返回", pf::Font::systemFont(16)).width;
  // The 37 is the left inset of 10, 17 for the arrow and the right inset of 10.
  EXPECT_FLOAT_EQ(back->button()->frame().width(), title + 37);
  EXPECT_GE(back->button()->titleRectForContentRect(back->button()->contentRect()).width(), title);
  back->setTitle("返回行情列表");
  EXPECT_GT(back->button()->frame().width(), title + 37);
  auto background = back->button()->backgroundImageForState(pf::Control::Normal);
  ASSERT_TRUE(background);
  // Stretching may start no later than the title, at 10 + 17 = 27 points. The arrow then lies in
  // the left cap, which is not stretched when the button grows.
  EXPECT_TRUE(background->isResizable());
  EXPECT_LE(background->capInsets().left, 10 + 17);  // the title starts past the arrow

  // An unknown type has no background and leaves the insets as they were.
  back->setItemType(5);
  EXPECT_EQ(back->button()->backgroundImageForState(pf::Control::Normal), nullptr);
  EXPECT_EQ(back->button()->contentEdgeInsets(), (pf::EdgeInsets{10, 10, 10, 10}));
  // Type 0 does set the insets, to zero, so the tens seen under type 5 were left over from the
  // back type.
  back->setItemType(0);
  EXPECT_EQ(back->button()->contentEdgeInsets(), (pf::EdgeInsets{}));

  auto plain = NavBarButtonItem::defauleItemWithTarget({}, "编辑");
  EXPECT_EQ(plain->button()->frame(), (pf::Rect{0, 0, 40, 40}));
  EXPECT_EQ(plain->button()->titleColorForState(pf::Control::Normal), pf::Color::white());
  EXPECT_EQ(plain->button()->titleColorForState(pf::Control::Selected), pf::Color::white(0.7f, 1));
  plain->setSelectedColor(pf::Color::red());
  // The selected colour is used for the highlighted state as well.
  EXPECT_EQ(plain->button()->titleColorForState(pf::Control::Highlighted), pf::Color::red());
}

TEST(NavbarStrip, OneStripHoweverOftenItLaysOut) {
  auto bar = std::make_shared<Navbar>();
  bar->setStateBarColor(pf::Color::blue());
  for (int i = 0; i < 3; ++i) {
    // Marks the layout as due again; without it the later rounds would have nothing to lay out and
    // would prove nothing.
    bar->setNeedsLayout();
    bar->layoutIfNeeded();
  }
  bar->setDefault();
  int strips = 0;
  // Counted over the subviews, because viewWithTag gives a single match and would hide a second
  // strip.
  for (auto& v : bar->subviews()) strips += v->tag() == Navbar::kStripTag;
  EXPECT_EQ(strips, 1);
  auto strip = bar->viewWithTag(Navbar::kStripTag);
  // The strip lies wholly above the bar: it starts at -20 and, being 20 high, ends at the bar's
  // top edge.
  EXPECT_EQ(strip->frame(), (pf::Rect{0, -20, 320, 20}));
  EXPECT_EQ(strip->backgroundColor(), pf::Color::blue()) << "an existing strip keeps its colour";
  EXPECT_EQ(bar->barStyle(), 2);
}

}  // namespace ui_navigation_item_custom_bar_button_item_test
