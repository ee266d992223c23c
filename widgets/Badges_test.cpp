/*
 * Tests the badge, switch and segmented-control widgets through what they leave behind: drawing
 * operations in a recording context, the subview tree with its frames and tags, and the calls a
 * target receives. No fixture is shared, so each test builds its own views. The last one also
 * installs a manual clock and changes the device's system version, which is process-wide state,
 * and sets the version to 7.0 before it ends.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/ui/RecordingContext.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"
#include "widgets/ButtonBadge.h"
#include "widgets/KXSegmentedNextPrevious.h"
#include "widgets/UISwitchExt.h"
#include "widgets/UIViewBadge.h"
#include "widgets/VXButton.h"

namespace badges_test {

// The expected boxes follow from the 20-point frame with its centre at 10,10: the disc has radius
// 9, so it starts at 10 - 9 = 1 and is 18 wide, and the gloss clip has radius 7, so it starts at 3
// and is 14 wide.
TEST(ButtonBadge, DrawsTheDiscTheClippedGlossAndTheText) {
  ButtonBadge badge("7");
  EXPECT_EQ(badge.frame(), (pf::Rect{0, 0, 20, 20}));
  pf::RecordingContext ctx;
  badge.drawRect(ctx, badge.bounds());
  auto discs = ctx.ofKind(pf::DrawOp::Kind::FillStroke);
  ASSERT_EQ(discs.size(), 1u);
  EXPECT_EQ(discs[0]->path.boundingBox(), (pf::Rect{1, 1, 18, 18}));
  EXPECT_EQ(discs[0]->state.fillColor, pf::Color::rgb255(0, 121, 206));
  EXPECT_EQ(discs[0]->state.strokeColor, pf::Color::white());
  EXPECT_EQ(discs[0]->state.lineWidth, 2);
  auto gloss = ctx.ofKind(pf::DrawOp::Kind::Gradient);
  ASSERT_EQ(gloss.size(), 1u);
  EXPECT_EQ(gloss[0]->state.clipBounds(), (pf::Rect{3, 3, 14, 14})) << "clipped to the inner circle";
  EXPECT_EQ(gloss[0]->stops.front().color, pf::Color::white());
  EXPECT_EQ(gloss[0]->stops.back().color, pf::Color::red());
  EXPECT_EQ(gloss[0]->gradientStart, (pf::Point{10, 2}));
  EXPECT_NEAR(gloss[0]->gradientEnd.y, 20 / 1.7, 1e-4);
  const pf::DrawOp* text = ctx.findText("7");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->state.fillColor, pf::Color::white());
  EXPECT_EQ(text->state.clipBounds(), pf::Rect::null()) << "the text is not clipped by the gloss";

  // A value that counts as nothing must leave no operation at all, not even an empty disc. The
  // single blank shows that whitespace counts as empty too.
  for (std::optional<std::string> nothing : {std::optional<std::string>("0"), std::optional<std::string>(""),
                                             std::optional<std::string>(" "), std::optional<std::string>()}) {
    ButtonBadge empty(nothing);
    pf::RecordingContext none;
    empty.drawRect(none, empty.bounds());
    EXPECT_TRUE(none.ops().empty());
  }
}

// Counts direct subviews only; each successful cast adds 1 to the sum.
int badgesOn(const pf::View& view) {
  int n = 0;
  for (auto& v : view.subviews()) n += std::dynamic_pointer_cast<ButtonBadge>(v) != nullptr;
  return n;
}

TEST(VXButton, CarriesAtMostOneBadgeOnItsTopRightCorner) {
  auto button = std::make_shared<VXButton>(pf::Rect{0, 0, 60, 30});
  button->setBadge("3");
  button->setBadge("12");
  // An assertion that stops the test, because the lines below take the last subview to be the
  // badge.
  ASSERT_EQ(badgesOn(*button), 1) << "one badge after two sets";
  auto badge = std::dynamic_pointer_cast<ButtonBadge>(button->subviews().back());
  EXPECT_EQ(badge->badge(), "12");
  // The badge is centred on the button's top right corner at 60,0: x is 60 - 10 = 50 and y is 0 -
  // 10, so half of it lies outside the button.
  EXPECT_EQ(badge->frame(), (pf::Rect{50, -10, 20, 20}));
  for (std::optional<std::string> none :
       {std::optional<std::string>("0"), std::optional<std::string>(""), std::optional<std::string>()}) {
    // Puts a badge back each round, so that the next call has one to remove.
    button->setBadge("5");
    button->setBadge(none);
    EXPECT_EQ(badgesOn(*button), 0);
  }
}

TEST(UIViewBadge, BorrowsTheTabBarsBadgeIntoTheTopRightCorner) {
  auto view = std::make_shared<pf::View>(pf::Rect{0, 0, 100, 40});
  auto badge = UIViewBadge::showBadgeValue(*view, "8");
  ASSERT_TRUE(badge);
  EXPECT_TRUE(std::dynamic_pointer_cast<pf::TabBarBadgeView>(badge));
  EXPECT_EQ(badge->superview(), view);
  // Unlike VXButton's badge, this one lies wholly inside the view, its right edge on the view's
  // edge, whatever width the text gives it.
  EXPECT_EQ(badge->frame().x(), 100 - badge->frame().width());
  EXPECT_EQ(badge->frame().y(), 0);
  EXPECT_EQ(UIViewBadge::showBadgeValue(*view, ""), nullptr) << "no value: the bar makes no badge";

  // Placed at index 0, below the badge, so a removal that simply took the first subview would be
  // caught.
  auto other = std::make_shared<pf::View>();
  view->insertSubview(other, 0);
  UIViewBadge::removeBadgeValue(*view);
  EXPECT_EQ(badge->superview(), nullptr);
  EXPECT_EQ(other->superview(), view) << "only the badge goes";
  // Removing again with no badge left must change nothing.
  UIViewBadge::removeBadgeValue(*view);
  EXPECT_EQ(view->subviews().size(), 1u);
}

TEST(UISwitchExt, ThePlatformSwitchHasNoLabelsSoItStaysPlain) {
  auto control = UISwitchExt::switchWithLeftText("开", "关");
  ASSERT_TRUE(control);
  EXPECT_EQ(control->frame(), (pf::Rect{{0, 0}, pf::Switch::kSize})) << "a zero frame takes the switch's own size";
  EXPECT_EQ(UISwitchExt::label1(*control), nullptr);
  EXPECT_EQ(UISwitchExt::label2(*control), nullptr);

  // A view with labels inside gets them tagged depth first.
  pf::View root;
  auto inner = std::make_shared<pf::View>();
  auto a = std::make_shared<pf::Label>();
  auto b = std::make_shared<pf::Label>();
  auto c = std::make_shared<pf::Label>();
  inner->addSubview(a);
  inner->addSubview(b);
  root.addSubview(inner);
  root.addSubview(c);
  // The count starts at the 0 passed in and the final 3 is returned; each label's tag is 900 plus
  // its place in the walk. The nested a and b come before c, although c is a direct child of the
  // root.
  EXPECT_EQ(UISwitchExt::locateAndTag(root, 0), 3);
  EXPECT_EQ(a->tag(), 901);
  EXPECT_EQ(b->tag(), 902);
  EXPECT_EQ(c->tag(), 903);
}

// Target that records the order of the calls it receives.
struct Form {
  std::vector<std::string> moves;
  void previous() { moves.push_back("previous"); }
  void next() { moves.push_back("next"); }
};

TEST(KXSegmentedNextPrevious, EachSegmentSendsItsActionOnceAndStaysUnselected) {
  auto form = std::make_shared<Form>();
  auto control = KXSegmentedNextPrevious::initWithTarget(form, &Form::previous, &Form::next);
  ASSERT_EQ(control->numberOfSegments(), 2);
  EXPECT_EQ(control->titleForSegment(0), "前一个");
  EXPECT_EQ(control->titleForSegment(1), "后一个");
  EXPECT_TRUE(control->isMomentary());
  EXPECT_EQ(control->tintColor(), pf::Color::white()) << "system 7.0";

  auto clock = pf::installManualClock(1000);
  auto window = std::make_shared<pf::Window>();
  window->makeKeyAndVisible();
  control->setFrame({0, 100, 200, 30});
  window->addSubview(control);
  // The control spans x 0 to 200 and y 100 to 130, so with two segments x 150 falls in the second.
  pf::TouchInjector(window).tap({150, 115});
  EXPECT_EQ(form->moves, (std::vector<std::string>{"next"})) << "a tap on the second segment, once";
  EXPECT_EQ(control->selectedSegmentIndex(), pf::SegmentedControl::NoSegment) << "momentary";
  // Setting the index from code sends no action, so the handler is called by hand: index 0 adds
  // one "previous", and NoSegment adds nothing.
  control->setSelectedSegmentIndex(0);
  control->segmentedControlHandler(*control);
  control->setSelectedSegmentIndex(pf::SegmentedControl::NoSegment);
  control->segmentedControlHandler(*control);
  EXPECT_EQ(form->moves, (std::vector<std::string>{"next", "previous"}));

  // Drops the test's only reference to the target; the handler call below must simply survive
  // that, as nothing is left to inspect.
  form.reset();
  control->setSelectedSegmentIndex(1);
  control->segmentedControlHandler(*control);  // the target has gone: nothing

  pf::Device::setSystemVersion("6.1");
  auto older = KXSegmentedNextPrevious::make({}, {});
  EXPECT_NE(older->tintColor(), pf::Color::white());
  // Put back for tests that run later in the same process, since the white tint expected above
  // depends on it.
  pf::Device::setSystemVersion("7.0");
}

}  // namespace badges_test
