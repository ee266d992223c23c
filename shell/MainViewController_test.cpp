/*
 * Runs the first screen against a loopback server and a message recorder, so a pool refresh can be
 * seen as a request and a choice as a "module|text|id" line. The fixture sets up the server's
 * reply and the host entry before it makes the screen, so that no request can go out ahead of
 * them. The tests then cover the wheel's values, the work done on each appearance, and the frames
 * in a 320 by 480 window.
 */
#include "shell/MainViewController.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/net/HostTable.h"
#include "platform/testing/LoopbackServer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "shell/ShellTestSupport.h"

namespace main_view_controller_test {

class MainViewControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.on("/market/json", pf::testing::LoopbackReply::text("{\"errorNo\":-1}", "application/json"));
    // The port is known only at run time, so the entry that leads the quotes host to the local
    // server is put together here.
    pf::HostTable::shared().load("hq.juyue-sec.example=127.0.0.1:" + std::to_string(server_.port()));
    recorder_ = shelltest::recordMessages();
    screen_ = std::make_shared<MainViewController>();
    screen_->init(AppContextImpl::instance());
  }
  void TearDown() override {
    // The host table and the context are shared by the whole process; left as they are, they would
    // carry over into the next test.
    pf::HostTable::shared().clear();
    AppContextImpl::resetInstance();
  }
  pf::testing::LoopbackServer server_;
  std::shared_ptr<shelltest::MessageRecorder> recorder_;
  std::shared_ptr<MainViewController> screen_;
};

TEST_F(MainViewControllerTest, EachWheelValueSendsItsModuleMessage) {
  const std::pair<int, std::vector<std::string>> cases[] = {
      {1, {"xiaodai||50002"}},
      {2, {"price||50002"}},
      {3, {"usercenter||50002"}},
      {4, {"weizx||50005"}},
      {5, {"mall||50002"}},
      {6, {"|close|1002", "lanternGate||50002"}},  // the tab bar goes first
      {0, {"||"}},                                 // the centre: no id, logged as invalid by the shell
      {7, {"||"}},
  };
  for (auto& [value, lines] : cases) {
    SCOPED_TRACE(value);
    // Without this, the lines of earlier values would be compared too; value 6 alone is expected
    // to send two.
    recorder_->received.clear();
    screen_->wheelDidSelectedValue(value);
    EXPECT_EQ(recorder_->lines(), lines);
  }
}

TEST_F(MainViewControllerTest, EveryAppearanceAsksForTheTabBarAndTheDuePoolRefresh) {
  screen_->viewWillAppear(false);
  // The second appearance shows that the tab bar is asked for each time, not just once per screen.
  screen_->viewWillAppear(false);
  EXPECT_EQ(recorder_->lines(), (std::vector<std::string>{"|open|1002", "|open|1002"}));
  // No stamp in a fresh home: the stock table is due and asked for.
  ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return server_.requestCount() > 0; }, 10));
  EXPECT_EQ(server_.requests().front().param("funcno"), "20007");

  // A plain screen (the one the application delegate keeps) has no pool.
  auto plain = std::make_shared<MainViewController>();
  EXPECT_EQ(plain->pool(), nullptr);
  // Passes by returning at once: loadStockPool() tests for a missing pool before it uses it.
  plain->loadStockPool();
}

TEST_F(MainViewControllerTest, ScreenIsBuiltFromTheViewBounds) {
  auto clock = pf::installManualClock(1000);
  auto window = std::make_shared<pf::Window>(pf::Rect{0, 0, 320, 480});
  pf::ViewController::setRootViewController(window, screen_);
  window->makeKeyAndVisible();
  auto root = screen_->view();
  auto& views = root->subviews();
  // The order is that of the addSubview() calls in drawView(): background, logo, disc, slogan
  // panel, bottom image, wheel. The indexes below depend on it.
  ASSERT_EQ(views.size(), 6u);
  EXPECT_EQ(views[0]->frame(), root->frame());
  EXPECT_EQ(views[1]->frame(), (pf::Rect{110, 26, 100, 60}));
  // The disc is 320 + 13 = 333 high and centred on 240, so its top is at 73.5.
  EXPECT_NEAR(views[2]->frame().origin.y, 240 - 166.5, 1e-3);
  EXPECT_NEAR(views[2]->frame().size.width, 333 * 640 / 540.0, 1e-2);
  EXPECT_EQ(views[3]->frame(), (pf::Rect{0, 170, 320, 140}));
  auto slogan = std::dynamic_pointer_cast<pf::Label>(views[3]->subviews().at(0));
  ASSERT_TRUE(slogan);
  EXPECT_EQ(slogan->text(), MainViewController::kSlogan);
  EXPECT_EQ(slogan->numberOfLines(), 0);
  // 480 - 90 = 390; in the branch for systems below 7 it would be 480 - 70 = 410.
  EXPECT_EQ(views[4]->frame(), (pf::Rect{25, 390, 260, 45}));  // system 7.0
  EXPECT_EQ(views[5], screen_->wheel());
  EXPECT_EQ(screen_->wheel()->center(), (pf::Point{260, 240}));
  EXPECT_EQ(screen_->wheel()->bounds().size, (pf::Size{320, 320}));
  // 0.3 times the width of 320.
  EXPECT_FLOAT_EQ(screen_->wheel()->radius(), 96);

  clock->advance(1);
  EXPECT_TRUE(window->writeWindowSnapshot("shell_first_screen.png"));
}

}  // namespace main_view_controller_test
