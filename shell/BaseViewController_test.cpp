/*
 * Checks the screen bases through a recording subclass and simulated device, keyboard and alert
 * state. The first test follows one screen from view load to destruction, and the second compares
 * function screens on either side of system version 7.0. The simulated state is shared between
 * tests, so each resets what it relies on before starting.
 */
#include "shell/BaseViewController.h"

#include <gtest/gtest.h>

#include "platform/foundation/Device.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "shell/MyNavigationViewController.h"
#include "shell/ThemeManager.h"

namespace base_view_controller_test {

// Counts or stores each hook call so the tests can compare order and arguments; turns is mutable
// because the rotation hooks are const.
class Screen : public BaseViewController {
 public:
  void reloadAllBackgroundImg() override { ++reloads; }
  void rotateOrientationToLandscape() const override { turns.push_back("landscape"); }
  void rotateOrientationToPortrait() const override { turns.push_back("portrait"); }
  void baseViewController_keyboard_will_show(const pf::Rect& frame) override { shown.push_back(frame); }
  void baseViewController_keyboard_will_hide() override { ++hidden; }
  int reloads = 0;
  int hidden = 0;
  std::vector<pf::Rect> shown;
  mutable std::vector<std::string> turns;
};

TEST(BaseControllers, KeyboardMovesThemesAndRotationReachTheScreen) {
  pf::Keyboard::reset();
  auto window = std::make_shared<pf::Window>();
  window->makeKeyAndVisible();
  auto screen = std::make_shared<Screen>();
  EXPECT_EQ(screen->curPage, 1);
  EXPECT_EQ(screen->totalPage, 0);
  auto field = std::make_shared<pf::TextField>(pf::Rect{10, 300, 200, 30});
  // The first call to view() loads the view, which runs viewDidLoad and so the single reload
  // expected below.
  screen->view()->addSubview(field);
  window->addSubview(screen->view());
  EXPECT_EQ(screen->reloads, 1);  // when the view loads

  // Will-change-frame and will-show both hand over the end frame.
  field->becomeFirstResponder();
  EXPECT_EQ(screen->shown, (std::vector<pf::Rect>{{0, 264, 320, 216}, {0, 264, 320, 216}}));
  field->resignFirstResponder();
  EXPECT_EQ(screen->hidden, 1);
  // Hiding passes no frame itself; this one comes from the frame change, with y at 480, just below
  // the 480-point screen, where the shown keyboard had y 264 and height 216.
  EXPECT_EQ(screen->shown.back(), (pf::Rect{0, 480, 320, 216}));

  pf::NotificationCenter::defaultCenter().post(ThemeManager::kThemeChangeNotice);
  EXPECT_EQ(screen->reloads, 2);

  const std::vector<std::pair<int, bool>> answers = {{1, false}, {2, false}, {3, false},
                                                     {4, false}, {0, true},  {5, true}};
  for (auto [orientation, allowed] : answers)
    EXPECT_EQ(screen->shouldAutorotateToInterfaceOrientation(orientation), allowed);
  // Six questions leave four entries, since orientations 0 and 5 are allowed without calling a
  // hook.
  EXPECT_EQ(screen->turns, (std::vector<std::string>{"portrait", "portrait", "landscape", "landscape"}));

  BaseViewController::alertWarning("请输入密码");
  auto alerts = pf::AlertView::shownAlerts();
  // An assertion rather than an expectation, because the lines below index the first alert.
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->title(), "提示");
  EXPECT_EQ(alerts[0]->message(), "请输入密码");
  alerts[0]->dismissWithClickedButtonIndex(0, false);

  // Gone: no notification reaches it.
  screen->view()->removeFromSuperview();
  // Drops the test's own reference. The observers hold a bare this, so an entry left behind would
  // run on a destroyed screen when the theme notice is posted.
  screen.reset();
  pf::NotificationCenter::defaultCenter().post(ThemeManager::kThemeChangeNotice);
  field->becomeFirstResponder();
}

TEST(BaseControllers, FunctionScreensStartUnderTheStatusBarFromSevenOn) {
  pf::Device::reset();
  auto seven = std::make_shared<BaseFuncController>("Trade", false, std::weak_ptr<MainContentDelegate>{});
  EXPECT_EQ(seven->nibName(), "Trade");
  EXPECT_EQ(seven->view()->bounds(), (pf::Rect{0, -20, 320, 480}));
  EXPECT_FALSE(seven->shouldAutorotateToInterfaceOrientation(3));
  // Must come before the second screen's view() call, because the version is read when the view
  // loads, not at construction.
  pf::Device::setSystemVersion("6.1");
  auto six = std::make_shared<BaseFuncController>("Trade", true, std::weak_ptr<MainContentDelegate>{});
  EXPECT_EQ(six->nibName(), "Trade");  // a 3.5-inch screen
  EXPECT_EQ(six->view()->bounds(), (pf::Rect{0, 0, 320, 480}));
  // Puts the simulated version back so that 6.1 does not carry over into other tests.
  pf::Device::reset();

  // Like BaseFuncController, the navigation controller accepts orientation 1 and refuses 2.
  MyNavigationViewController nav;
  EXPECT_FALSE(nav.shouldAutorotate());
  EXPECT_TRUE(nav.shouldAutorotateToInterfaceOrientation(1));
  EXPECT_FALSE(nav.shouldAutorotateToInterfaceOrientation(2));
  EXPECT_EQ(nav.supportedInterfaceOrientations(), 2u);
}

}  // namespace base_view_controller_test
