#include "platform/ui/SegmentedControl.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/ui/DisplayCycle.h"
#include "platform/ui/RecordingContext.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"

namespace pf {
namespace segmented_control_test {

class Segments : public ::testing::Test {
 protected:
  void SetUp() override {
    installManualClock(100);
    window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    control = std::make_shared<SegmentedControl>(std::vector<std::string>{"分时", "五日", "日K"}, Rect{0, 0, 300, 40});
    control->addAction(
        [this](Control& c) { changes.push_back(static_cast<SegmentedControl&>(c).selectedSegmentIndex()); },
        Control::ValueChanged);
    window->addSubview(control);
  }
  std::shared_ptr<Window> window;
  std::shared_ptr<SegmentedControl> control;
  std::vector<int> changes;
  TouchInjector fingers;
};

TEST_F(Segments, OnlyTheUsersChangeIsReported) {
  control->setSelectedSegmentIndex(0);
  control->setSelectedSegmentIndex(7);  // out of range: nothing selected
  EXPECT_EQ(control->selectedSegmentIndex(), SegmentedControl::NoSegment);
  control->setSelectedSegmentIndex(0);
  EXPECT_TRUE(changes.empty());

  fingers.tap({150, 20});
  EXPECT_EQ(changes, (std::vector<int>{1}));
  fingers.tap({150, 20});  // the selected one again
  fingers.tap({250, 20});
  EXPECT_EQ(changes, (std::vector<int>{1, 2}));

  // A finger that goes down on one segment and lifts on another changes nothing.
  fingers.down(1, {50, 20});
  fingers.up(1, {150, 20});
  EXPECT_EQ(changes, (std::vector<int>{1, 2}));
  EXPECT_EQ(control->selectedSegmentIndex(), 2);
}

TEST_F(Segments, AMomentaryControlReportsTheTapAndKeepsNoSelection) {
  control->setMomentary(true);
  fingers.tap({50, 20});
  fingers.tap({50, 20});
  EXPECT_EQ(changes, (std::vector<int>{0, 0}));
  EXPECT_EQ(control->selectedSegmentIndex(), SegmentedControl::NoSegment);
}

TEST_F(Segments, TheStripeMarksTheSelectedSegmentAndSlidesToANewOne) {
  control->setSelectionStyle(SegmentedControl::SelectionStyle::Stripe);
  control->setSelectionIndicatorLocation(SegmentedControl::IndicatorLocation::Top);
  control->setSelectedSegmentIndex(0);
  runViewUpdates();
  EXPECT_EQ(control->selectionIndicator()->frame(), (Rect{0, 0, 100, 2}));
  fingers.tap({250, 20});
  runViewUpdates();
  EXPECT_EQ(control->selectionIndicator()->frame(), (Rect{200, 0, 100, 2}));
  EXPECT_TRUE(control->selectionIndicator()->hasAnimations());
  TouchInjector::wait(0.2);
  EXPECT_FALSE(control->selectionIndicator()->hasAnimations());
  control->removeSegment(2);
  runViewUpdates();
  EXPECT_TRUE(control->selectionIndicator()->isHidden());
}

// Background images take the place of the box: a segment whose state has
// no image of its own shows the normal one, and a divider is drawn only
// between segments whose pair of states it was given for. New controls
// start with the shared appearance.
TEST_F(Segments, ImagesReplaceTheBoxLooks) {
  const SegmentedControl::Appearance saved = SegmentedControl::appearance();
  const ImagePtr grey = Image::filled(Color::rgb255(204, 204, 204), {1, 29});
  const ImagePtr red = Image::filled(Color::rgb255(220, 0, 31), {2, 29});
  SegmentedControl::appearance().backgroundImages = {{Control::Normal, grey}};
  SegmentedControl::appearance().dividerImages = {{{Control::Selected, Control::Normal}, red}};
  auto styled = std::make_shared<SegmentedControl>(std::vector<std::string>{"a", "b", "c"}, Rect{0, 0, 300, 40});
  SegmentedControl::appearance() = saved;
  styled->setTitleTextAttributes(SegmentedControl::TitleAttributes{Color::white(), std::nullopt}, Control::Selected);
  styled->setSelectedSegmentIndex(0);

  RecordingContext ctx;
  styled->drawRect(ctx, styled->bounds());
  std::vector<std::pair<Rect, ImagePtr>> images;
  for (const DrawOp* op : ctx.ofKind(DrawOp::Kind::Image)) images.emplace_back(op->imageRect, op->image);
  EXPECT_EQ(images,
            (std::vector<std::pair<Rect, ImagePtr>>{
                {{0, 0, 100, 40}, grey}, {{100, 0, 100, 40}, grey}, {{99, 0, 2, 40}, red}, {{200, 0, 100, 40}, grey}}));
  EXPECT_TRUE(ctx.ofKind(DrawOp::Kind::Stroke).empty());  // no box border
  EXPECT_EQ(ctx.findText("a")->color(), Color::white());
  EXPECT_EQ(ctx.findText("b")->color(), styled->tintColor());
  EXPECT_EQ(ctx.findText("b")->font, styled->titleFont());

  // The control the fixture made before has none of it.
  RecordingContext plain;
  control->drawRect(plain, control->bounds());
  EXPECT_TRUE(plain.ofKind(DrawOp::Kind::Image).empty());
}

}  // namespace segmented_control_test
}  // namespace pf
