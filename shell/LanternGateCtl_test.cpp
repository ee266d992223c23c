/*
 * Checks the hub in three steps: the frames of a body built alone, the module chosen for each
 * stored login state, and the messages of the whole screen inside a navigation controller. Sent
 * messages are compared as lines of module, text and id, so "ggt||50002" is module "ggt" with an
 * empty text. The stored "htmlData" outlives a single call, so the tests that depend on it set or
 * remove it first.
 */
#include "shell/LanternGateCtl.h"

#include <gtest/gtest.h>

#include "platform/ui/NavigationController.h"
#include "shell/ShellTestSupport.h"
#include "store/StorageUtil.h"

namespace lantern_gate_ctl_test {

using Json = nlohmann::json;

TEST(LanternGateTest, EntriesSitWhereTheBodyHeightPutsThem) {
  auto gate = LanternGate::make({0, 0, 320, 480});
  ASSERT_TRUE(gate->kaiHuBtn() && gate->gangGUBtn());
  EXPECT_FALSE(gate->rongZiBtn() || gate->xinSanBanBtn() || gate->rongZiShouXiBtn());
  for (auto& button : {gate->kaiHuBtn(), gate->gangGUBtn()}) {
    EXPECT_FLOAT_EQ(button->frame().size.width, 48);
    EXPECT_FLOAT_EQ(button->frame().size.height, 48);
    EXPECT_NEAR(button->frame().origin.y, 194.74, 0.01);
  }
  EXPECT_FLOAT_EQ(gate->kaiHuBtn()->frame().origin.x, 30);
  // 320 / 2 - 30: this place follows the width, while the size and the vertical place follow the
  // height.
  EXPECT_FLOAT_EQ(gate->gangGUBtn()->frame().origin.x, 130);
}

TEST(LanternGateTest, HongKongEntryOpensTheModuleThatTheLoginStateAllows) {
  const std::pair<Json, const char*> cases[] = {
      {Json{{"login_state", "1"}}, "ggt"},
      {Json{{"login_state", "0"}}, "usercenter"},
      {Json{{"login_state", 1}}, "usercenter"},
      {Json{{"other", "1"}}, "usercenter"},
      {Json(nullptr), "usercenter"},
      // Anything but a dictionary counts as logged out.
      {Json("login_state"), "usercenter"},
      {Json::array({"login_state", "1"}), "usercenter"},
  };
  auto recorder = shelltest::recordMessages();
  auto hub = std::make_shared<LanternGateCtl>();
  for (auto& [stored, module] : cases) {
    SCOPED_TRACE(stored.dump());
    StorageUtil::setItemWithKey("htmlData", stored);
    // The recorder goes on collecting through the loop, and each case expects exactly one line.
    recorder->received.clear();
    hub->toMyJuYue();
    EXPECT_EQ(recorder->lines(), std::vector<std::string>{std::string(module) + "||50002"});
  }
}

TEST(LanternGateTest, ScreenHidesTheTabBarAndItsButtonsSendTheirModules) {
  auto recorder = shelltest::recordMessages();
  auto hub = std::make_shared<LanternGateCtl>();
  auto nav = std::make_shared<pf::NavigationController>();
  nav->setViewControllers({hub});
  // Loading the view runs viewDidLoad(), which creates the body; before this, body() is null.
  hub->view();
  EXPECT_EQ(hub->navigationItem()->title(), "汇石坊");
  ASSERT_TRUE(hub->navigationItem()->leftBarButtonItem());
  // Called by hand, since no window shows the screen; it gives the first expected line,
  // "|close|1002".
  hub->viewWillAppear(false);
  // With nothing stored the Hong Kong entry must lead to "usercenter"; a login state left behind
  // could turn it into "ggt".
  StorageUtil::removeItem("htmlData");
  hub->body()->kaiHuBtn()->sendActionsForControlEvents(pf::Control::TouchUpInside);
  hub->body()->gangGUBtn()->sendActionsForControlEvents(pf::Control::TouchUpInside);
  hub->doBack();
  EXPECT_EQ(recorder->lines(),
            (std::vector<std::string>{"|close|1002", "open||50002", "usercenter||50002", "index||50002"}));
  EXPECT_EQ(pf::AlertView::topAlert(), nullptr);  // nothing on the body calls alertUser
}

}  // namespace lantern_gate_ctl_test
