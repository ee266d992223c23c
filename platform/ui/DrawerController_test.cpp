/*
 * Runs a drawer container in a window under a manual clock, so a slide progresses as a test
 * advances time. The fixture makes the drawer the window's root with a centre and a left
 * controller, which write their appearance callbacks into one shared list. The tests open, close
 * and drag, step the clock, then compare that list, the reported side and the centre's on-screen
 * x. No right controller is given, which is how requests for an absent side get tested.
 */
#include "platform/ui/DrawerController.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"

namespace pf {
namespace drawer_controller_test {

// Appends "name.event" to a list shared by pointer, so callbacks of several controllers land in
// one sequence and their order can be compared. The overrides do not call the base class.
class Recorder : public ViewController {
 public:
  Recorder(std::string name, std::shared_ptr<std::vector<std::string>> calls)
      : name_(std::move(name)), calls_(std::move(calls)) {}
  void viewWillAppear(bool) override { calls_->push_back(name_ + ".willAppear"); }
  void viewDidAppear(bool) override { calls_->push_back(name_ + ".didAppear"); }
  void viewWillDisappear(bool) override { calls_->push_back(name_ + ".willDisappear"); }
  void viewDidDisappear(bool) override { calls_->push_back(name_ + ".didDisappear"); }

 private:
  std::string name_;
  std::shared_ptr<std::vector<std::string>> calls_;
};

using Calls = std::vector<std::string>;

class Drawers : public ::testing::Test {
 protected:
  void SetUp() override {
    // Installed before the controllers and the window exist, so that what they time runs on it.
    clock = installManualClock(50);
    center = std::make_shared<Recorder>("center", calls);
    left = std::make_shared<Recorder>("left", calls);
    drawer = DrawerController::create(center, left);
    window = std::make_shared<Window>();
    ViewController::setRootViewController(window, drawer);
    window->makeKeyAndVisible();
    // Drops what the first showing recorded; the tests compare whole lists, so leftovers would
    // break them.
    calls->clear();
  }
  // Reads the presentation, which holds the intermediate position while a slide is under way.
  float centerX() const { return center->view()->presentation().frame().x(); }

  std::shared_ptr<ManualClock> clock;
  std::shared_ptr<Calls> calls = std::make_shared<Calls>();
  std::shared_ptr<Recorder> center, left;
  std::shared_ptr<DrawerController> drawer;
  std::shared_ptr<Window> window;
};

TEST_F(Drawers, CentreIsAChildThatAnyControllerBelowOrAboveCanReachItsContainerFrom) {
  EXPECT_EQ(center->parentViewController(), drawer);
  EXPECT_EQ(center->view()->frame(), (Rect{0, 0, 320, 480}));
  EXPECT_TRUE(center->isViewVisible());
  EXPECT_FALSE(left->isViewLoaded());  // a drawer loads when it first opens

  auto pushed = std::make_shared<ViewController>();
  auto nav = std::make_shared<NavigationController>(std::make_shared<ViewController>());
  // Swapping the centre must take the old one through both disappearance callbacks and clear its
  // parent, as checked below.
  drawer->setCenterViewController(nav);
  nav->pushViewController(pushed, false);
  EXPECT_EQ(DrawerController::drawerControllerOf(pushed), drawer);
  EXPECT_EQ(*calls, (Calls{"center.willDisappear", "center.didDisappear"}));
  EXPECT_EQ(center->parentViewController(), nullptr);

  auto modal = std::make_shared<ViewController>();
  // The modal is presented rather than added as a child, so finding the drawer takes more than
  // following child-to-parent links.
  pushed->presentViewController(modal, false);
  EXPECT_EQ(DrawerController::drawerControllerOf(modal), drawer);
  EXPECT_EQ(DrawerController::drawerControllerOf(std::make_shared<ViewController>()), nullptr);
}

TEST_F(Drawers, OpenAndCloseLastDistanceOverVelocity) {
  // 280 points at 840 points a second.
  bool opened = false;
  drawer->openDrawerSide(DrawerController::Left, true, [&](bool finished) { opened = finished; });
  EXPECT_TRUE(drawer->transiting());
  EXPECT_EQ(drawer->openSide(), DrawerController::Left);
  EXPECT_EQ(*calls, (Calls{"left.willAppear"}));
  EXPECT_EQ(left->view()->frame(), (Rect{0, 0, 280, 480}));
  // Asked while it moves: refused.
  bool refused = true;
  drawer->closeDrawerAnimated(true, [&](bool finished) { refused = !finished; });
  EXPECT_TRUE(refused);
  clock->advance(0.3);
  EXPECT_FALSE(opened);
  EXPECT_LT(centerX(), 280);
  // Adds the rest of 280 / 840 = 1/3 s; the extra microsecond keeps rounding from leaving the
  // clock just short of the end.
  clock->advance(1.0 / 3 - 0.3 + 1e-6);
  EXPECT_TRUE(opened);
  EXPECT_FALSE(drawer->transiting());
  EXPECT_FLOAT_EQ(centerX(), 280);
  EXPECT_EQ(*calls, (Calls{"left.willAppear", "left.didAppear"}));
  EXPECT_TRUE(center->isViewVisible());  // the centre stays on screen beside its drawer

  // A short way at a high velocity still takes 0.15 s.
  calls->clear();
  // 280 / 28000 is 0.01 s, below the minimum, so the slide is still running at 0.149 s and over at
  // 0.151 s.
  drawer->closeDrawerAnimated(true, 28000, {}, {});
  EXPECT_EQ(*calls, (Calls{"left.willDisappear"}));
  clock->advance(0.149);
  EXPECT_TRUE(drawer->transiting());
  clock->advance(0.002);
  EXPECT_FALSE(drawer->transiting());
  EXPECT_FLOAT_EQ(centerX(), 0);
  EXPECT_EQ(*calls, (Calls{"left.willDisappear", "left.didDisappear"}));
  EXPECT_EQ(left->view()->superview(), nullptr);

  // Unanimated: at once; a side without a drawer does not open.
  drawer->toggleDrawerSide(DrawerController::Left, false);
  EXPECT_FLOAT_EQ(centerX(), 280);
  EXPECT_FALSE(drawer->transiting());
  drawer->toggleDrawerSide(DrawerController::Left, false);
  EXPECT_FLOAT_EQ(centerX(), 0);
  // Starts true, so the check passes only if the completion has already run with false.
  bool rightOpened = true;
  drawer->openDrawerSide(DrawerController::Right, false, [&](bool finished) { rightOpened = finished; });
  EXPECT_FALSE(rightOpened);
  EXPECT_EQ(drawer->openSide(), DrawerController::None);

  // A negative distance counts by its size, 10 / 840 (about 0.012 s) is raised to 0.15, and no
  // animation gives 0. The comparison needs the division done in double: a float third is off by
  // about 1e-8.
  const std::vector<std::tuple<float, float, bool, double>> durations = {
      {280, 840, true, 1.0 / 3}, {-280, 840, true, 1.0 / 3}, {10, 840, true, 0.15}, {280, 840, false, 0}};
  for (auto [distance, velocity, animated, seconds] : durations) {
    EXPECT_DOUBLE_EQ(DrawerController::animationDuration(distance, velocity, animated), seconds);
  }
}

TEST_F(Drawers, GesturesFollowTheirMasks) {
  TouchInjector fingers(window);
  // Mask 0: a pan over the centre changes nothing.
  fingers.drag({100, 240}, {250, 240});
  clock->advance(1);
  EXPECT_EQ(drawer->openSide(), DrawerController::None);
  EXPECT_FLOAT_EQ(centerX(), 0);

  // The shell's masks: a pan over the centre opens the drawer, a tap on
  // the centre closes it.
  drawer->setOpenDrawerGestureModeMask(14);
  drawer->setCloseDrawerGestureModeMask(126);
  fingers.drag({100, 240}, {250, 240});
  clock->advance(1);
  EXPECT_EQ(drawer->openSide(), DrawerController::Left);
  EXPECT_FLOAT_EQ(centerX(), 280);
  // With the drawer open the centre starts at x = 280, so x = 300 hits the strip of it still
  // visible in the 320-point window.
  fingers.tap({300, 240});
  clock->advance(1);
  EXPECT_EQ(drawer->openSide(), DrawerController::None);
  EXPECT_FLOAT_EQ(centerX(), 0);

  // A short pan falls back; a pan towards a side without a drawer does nothing.
  fingers.drag({100, 240}, {140, 240}, 1.0);
  clock->advance(1);
  EXPECT_EQ(drawer->openSide(), DrawerController::None);
  EXPECT_FLOAT_EQ(centerX(), 0);
  fingers.drag({250, 240}, {50, 240});
  clock->advance(1);
  EXPECT_EQ(drawer->openSide(), DrawerController::None);
  EXPECT_FLOAT_EQ(centerX(), 0);
}

}  // namespace drawer_controller_test
}  // namespace pf
