/*
 * Checks three tab strips from the outside: the frames and images of their buttons, what a tap or
 * a call selects, and what the delegate hears. Heard serves as delegate for all three and keeps
 * the calls in order, so a test can also prove that no call came. Taps are sent as control events,
 * and a manual clock moves the animations, so presentation values and scroll results can be read
 * at chosen times.
 */
#include <gtest/gtest.h>

#include "Classes/AppEgine/Core/Other/ColorHelper.h"
#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/TextLayout.h"
#include "widgets/VXScrollTabView.h"
#include "widgets/VXSegmentedControl.h"
#include "widgets/VXTabbar.h"

namespace tab_strips_test {

// Compares pixels, so two separately loaded images can match. Two nulls count as the same picture,
// one null does not. Equal width and equal pixel data leave no room for another height, so it is
// not compared.
bool samePicture(const pf::ImagePtr& a, const pf::ImagePtr& b) {
  if (!a || !b) return a == b;
  return a->pixelWidth() == b->pixelWidth() && a->pixels() == b->pixels();
}

// Prefixes an entry with the kind of strip it came from, so calls from different strips can share
// one ordered list.
struct Heard : VXTabbarDelegate, VXScrollTabDelegate, VXSegmentedControlDelegate {
  std::vector<std::string> said;
  void vxTabbardidSelectedItem(const VXTabbarItem& item) override { said.push_back("tab:" + item.curId); }
  void vxScrolldidSelectedItem(const VXScrollTabItem& item) override { said.push_back("scroll:" + item.curId); }
  void vxSegmentedControlDidChange(int index) override { said.push_back("segment:" + std::to_string(index)); }
};

// An index outside 0 to 3, such as -1, leaves all four items unchecked.
std::vector<VXTabbarItem> fourTabs(int checked) {
  std::vector<VXTabbarItem> items;
  for (int i = 0; i < 4; ++i) {
    VXTabbarItem item;
    item.curId = "t" + std::to_string(i);
    item.curTitle = "标签" + std::to_string(i);
    item.normalImg = "stk_add2.png";
    item.checkedImg = "stk_added.png";
    item.isChecked = i == checked;
    items.push_back(item);
  }
  return items;
}

TEST(VXTabbar, FourTabsOfEightyPointsAndTheChosenViewFollowsTheTap) {
  auto clock = pf::installManualClock(1000);
  auto heard = std::make_shared<Heard>();
  auto bar = VXTabbar::initOnY(436, fourTabs(-1), heard);
  EXPECT_EQ(bar->frame(), (pf::Rect{0, 436, 320, 44}));
  EXPECT_FLOAT_EQ(bar->tabWidth(), 80);
  EXPECT_TRUE(heard->said.empty()) << "no checked item: no call";
  // Before a first selection the buttons show their normalImg; after one, the unchosen buttons
  // change to checkedImg.
  for (auto& b : bar->buts()) {
    EXPECT_TRUE(samePicture(b->imageForState(pf::Control::Normal), ImageHelper::localImage("stk_add2.png")));
  }
  EXPECT_EQ(bar->buts()[2]->frame(), (pf::Rect{160, 0, 80, 44}));
  // The insets leave a square for the image: 80 - 2 × 27.5 = 25 wide and 44 - 5 - 14 = 25 high.
  EXPECT_EQ(bar->buts()[2]->imageEdgeInsets(), (pf::EdgeInsets{5, 27.5f, 14, 27.5f}));
  EXPECT_EQ(bar->titleLabels()[2]->frame(), (pf::Rect{160, 32, 80, 12}));
  EXPECT_EQ(bar->buts()[2]->accessibilityIdentifier(), "tabbar.2");

  bar->buts()[2]->sendActionsForControlEvents(pf::Control::TouchUpInside);
  EXPECT_EQ(heard->said, (std::vector<std::string>{"tab:t2"}));
  // The frame holds the target at once, while the presentation is still on its way until the clock
  // has moved.
  EXPECT_EQ(bar->choosedView()->frame().x(), 160);
  EXPECT_LT(bar->choosedView()->presentation().frame().x(), 160);
  clock->advance(0.2);
  EXPECT_EQ(bar->choosedView()->presentation().frame().x(), 160);
  // The chosen tab takes its normalImg on red, the others their checkedImg.
  EXPECT_TRUE(samePicture(bar->buts()[2]->imageForState(pf::Control::Normal), ImageHelper::localImage("stk_add2.png")));
  EXPECT_TRUE(
      samePicture(bar->buts()[0]->imageForState(pf::Control::Normal), ImageHelper::localImage("stk_added.png")));
  EXPECT_EQ(bar->buts()[2]->backgroundColor(), ColorHelper::getAllColors(3));
  EXPECT_EQ(bar->titleLabels()[2]->textColor(), pf::Color::white());
  EXPECT_EQ(bar->titleLabels()[0]->textColor(), pf::Color::rgb255(123, 123, 123));

  // With four tabs, 4 is the first tag past the last index.
  auto stray = pf::Button::make(pf::Button::Type::Custom);
  stray->setTag(4);
  bar->doClick(*stray);
  EXPECT_EQ(heard->said.size(), 1u) << "a tag past the tabs does nothing";

  auto checked = VXTabbar::initOnY(0, fourTabs(1), heard);
  EXPECT_EQ(heard->said.back(), "tab:t1") << "the checked item is selected and told";
  EXPECT_EQ(checked->choosedView()->frame().x(), 80);

  // Gives up the test's reference before the tap, so the bar has to cope with a delegate that has
  // gone.
  heard.reset();
  checked->buts()[3]->sendActionsForControlEvents(pf::Control::TouchUpInside);  // no delegate: nobody told
}

TEST(VXScrollTabView, ButtonsAreSizedToTheirTitlesAndScroll) {
  auto clock = pf::installManualClock(1000);
  const pf::Font font = pf::Font::systemFont(15);
  // The frames below rest on these widths, so the test stops here if the font measures
  // differently.
  ASSERT_EQ(pf::measureText("沪深", font).width, 30);
  ASSERT_EQ(pf::measureText("港股通", font).width, 45);
  auto heard = std::make_shared<Heard>();
  std::vector<VXScrollTabItem> items{{"a", "沪深", {}, false}, {"b", "港股通", {}, true}};
  auto strip = VXScrollTabView::initWithWidth(300, {0, 100}, items, heard);
  EXPECT_EQ(strip->frame(), (pf::Rect{0, 100, 300, 40}));
  ASSERT_EQ(strip->buts().size(), 2u);
  // Title width plus 15 gives 45 and 60; the second button starts 5 after the first, at 50.
  EXPECT_EQ(strip->buts()[0]->frame(), (pf::Rect{0, 10, 45, 30}));
  EXPECT_EQ(strip->buts()[1]->frame(), (pf::Rect{50, 10, 60, 30}));
  // 10 + (45 + 5) + (60 + 5) = 125; an emptied strip keeps the 10.
  EXPECT_EQ(strip->scrollView()->contentSize().width, 125);
  EXPECT_EQ(strip->scrollView()->frame(), (pf::Rect{10, 0, 280, 40}));
  EXPECT_EQ(heard->said, (std::vector<std::string>{"scroll:b"})) << "the checked item is selected";
  EXPECT_EQ(strip->buts()[1]->currentTitleColor(), pf::Color::white());
  EXPECT_EQ(strip->buts()[0]->currentTitleColor(), pf::Color::black());

  strip->stateToClickedByItemId("nope");
  EXPECT_EQ(strip->buts()[1]->currentTitleColor(), pf::Color::white()) << "an unknown key changes nothing";
  // Selecting by key recolours the buttons without a delegate call, unlike a tap.
  strip->stateToClickedByItemId("a");
  EXPECT_EQ(strip->buts()[0]->currentTitleColor(), pf::Color::white());
  EXPECT_EQ(strip->buts()[1]->currentTitleColor(), pf::Color::black());
  EXPECT_EQ(heard->said.size(), 1u) << "the delegate is not told";

  strip->buts()[1]->sendActionsForControlEvents(pf::Control::TouchUpInside);
  EXPECT_EQ(heard->said.back(), "scroll:b");

  strip->updateItems({});
  EXPECT_TRUE(strip->buts().empty());
  EXPECT_EQ(strip->scrollView()->contentSize().width, 10);
}

// Gives each test a laid-out control of five segments and its listener. The clock is installed
// first, so that animations begun later run on it.
class Segments : public ::testing::Test {
 protected:
  void SetUp() override {
    clock = pf::installManualClock(1000);
    heard = std::make_shared<Heard>();
    control = std::make_shared<VXSegmentedControl>(pf::Rect{0, 0, 320, 40});
    control->setDelegate(heard);
    control->updateItems({"一", "二", "三", "四", "五"});
    control->layoutIfNeeded();
  }
  // at() throws for an index past the buttons, and for a negative one, which the cast makes huge,
  // so a wrong index fails the test.
  pf::ImagePtr imageOf(int i) {
    return control->buts().at(static_cast<size_t>(i))->backgroundImageForState(pf::Control::Normal);
  }
  std::shared_ptr<pf::ManualClock> clock;
  std::shared_ptr<Heard> heard;
  std::shared_ptr<VXSegmentedControl> control;
};

TEST_F(Segments, FiveTitlesShowThreeAtATimeWithArrowsAfterScrolling) {
  ASSERT_EQ(control->buts().size(), 5u);
  EXPECT_EQ(control->buts()[1]->frame(), (pf::Rect{100, 0, 100, 40}));
  EXPECT_EQ(control->curScrollView()->contentSize().width, 500);
  ASSERT_TRUE(control->leftJt() && control->rightJt());
  EXPECT_TRUE(control->leftJt()->isHidden());
  EXPECT_FALSE(control->rightJt()->isHidden());
  // Five segments of 100 with 300 showing scroll to 200 at most, where the right arrow has nothing
  // left to point to.
  control->curScrollView()->setContentOffset({200, 0}, true);
  clock->advance(0.5);
  EXPECT_FALSE(control->leftJt()->isHidden());
  EXPECT_TRUE(control->rightJt()->isHidden());

  auto three = std::make_shared<VXSegmentedControl>(pf::Rect{0, 0, 320, 40});
  three->updateItems({"a", "b", "c"});
  three->layoutIfNeeded();
  EXPECT_FALSE(three->leftJt());
  EXPECT_EQ(three->curScrollView()->contentSize().width, 300);

  auto none = std::make_shared<VXSegmentedControl>(pf::Rect{0, 0, 320, 40});
  none->updateItems({});
  none->layoutIfNeeded();
  EXPECT_TRUE(none->buts().empty());
  EXPECT_EQ(none->curScrollView()->contentSize().width, 0);
}

TEST_F(Segments, SelectionPicksImagesByPositionAndSurvivesRebuilds) {
  using VX = VXSegmentedControl;
  control->buts()[4]->sendActionsForControlEvents(pf::Control::TouchUpInside);
  EXPECT_EQ(control->selectedIndex(), 4);
  // Compares the image handles, not the pixels, so imageNamed must return the same one for the
  // same name.
  EXPECT_EQ(imageOf(4), VX::imageNamed("tab_item_right_bg_on.png"));
  EXPECT_EQ(imageOf(0), VX::imageNamed("tab_item_left_bg.png"));
  EXPECT_EQ(imageOf(2), VX::imageNamed("tab_item_bg.png"));
  clock->advance(0.5);
  EXPECT_EQ(control->curScrollView()->contentOffset().x, 200) << "scrolled to show the segment";

  control->selectedSufItem();
  EXPECT_EQ(control->selectedIndex(), 4) << "nothing after the last";
  // Selection by code reaches the delegate as a tap does: this call accounts for segment:0 below.
  control->selectedItemOnIndex(0);
  control->selectedPreItem();
  EXPECT_EQ(control->selectedIndex(), 0) << "nothing before the first";
  EXPECT_EQ(imageOf(0), VX::imageNamed("tab_item_left_bg_on.png"));

  control->selectedItemOnIndex(-1);
  EXPECT_EQ(control->selectedIndex(), -1);
  EXPECT_EQ(imageOf(0), VX::imageNamed("tab_item_left_bg_on.png")) << "-1 keeps the image";
  control->selectedSufItem();
  EXPECT_EQ(control->selectedIndex(), -1) << "no next while nothing is selected";

  control->selectedItemOnIndex(2);
  // Index 2 of four is still a middle segment, so the middle image in its selected form is
  // expected.
  control->updateItems({"甲", "乙", "丙", "丁"});
  control->layoutIfNeeded();
  EXPECT_EQ(control->selectedIndex(), 2);
  EXPECT_EQ(imageOf(2), VX::imageNamed("tab_item_bg_on.png")) << "a rebuild keeps the selection";
  // The steps past either end, the -1 and the rebuild add no entry.
  EXPECT_EQ(heard->said, (std::vector<std::string>{"segment:4", "segment:0", "segment:2"}));
  EXPECT_EQ(VX::imageNamed("other.png"), nullptr);
}

}  // namespace tab_strips_test
