#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/DisplayCycle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Responder.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/window/DesktopWindow.h"
#include "platform/window/testing/XTestInput.h"
#include "quotes/charts/KLineChartTestBars.h"
#include "quotes/charts/KLineSimpleChartView.h"
#include "quotes/data/_HQ_stock_info.h"
#include "quotes/screens/GATextField.h"
#include "quotes/screens/PriceListTestSupport.h"

namespace desktop_window_screens_test {

// The application's screens in the desktop window, with the mouse and keys
// coming through the X server as a person's would.
class DesktopWindowScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(pf::testing::ensurePrivateDisplay(why)) << why;
    std::filesystem::create_directories("desktop-window");
    window = std::make_shared<pf::Window>();
    window->setBackgroundColor(pf::Color::white());
    window->setDrawsStatusBar(true);
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    if (auto r = pf::Responder::firstResponder()) r->resignFirstResponder();
    person.reset();
    desktop.reset();
    window.reset();
  }

  void open() {
    std::string why;
    desktop = pf::DesktopWindow::open({}, why);
    ASSERT_TRUE(desktop) << why;
    person = pf::testing::XTestInput::open(desktop->nativeId(), pf::Screen::scale(), why);
    ASSERT_TRUE(person) << why;
    ASSERT_TRUE(settled());
    person->focus();
  }
  // The window shows the key window as it is now.
  bool settled() {
    return until([&] {
      pf::runViewUpdates();
      auto now = window->snapshotWindow();
      return desktop->frameIsShown() && desktop->frame() && now && desktop->frame()->pixels() == now->pixels();
    });
  }
  static bool until(const std::function<bool()>& done) { return pf::RunLoop::main().runUntil(done, 10); }

  // What the X server shows, written for people to look at.
  void keep(const std::string& name) {
    ASSERT_TRUE(settled());
    auto shot = person->grab();
    ASSERT_TRUE(shot);
    EXPECT_EQ(pf::testing::differingShare(*shot, *desktop->frame()), 0);
    EXPECT_TRUE(shot->writePng("desktop-window/" + name + ".png"));
  }

  std::shared_ptr<pf::Window> window;
  std::unique_ptr<pf::DesktopWindow> desktop;
  std::unique_ptr<pf::testing::XTestInput> person;
};

std::vector<std::shared_ptr<HQNormalBean>> fiftyBeans() {
  std::vector<std::shared_ptr<HQNormalBean>> beans;
  for (int i = 0; i < 50; ++i) {
    auto bean = std::make_shared<_HQ_stock_info>();
    bean->setStkCode(pf::format("%06d", 600000 + i));
    bean->setStkName(i % 2 ? "浦发银行" : "万科A");
    bean->setType("0");
    bean->setCurPri(10.0f + 0.37f * static_cast<float>(i));
    bean->setChangePer(static_cast<float>((i * 7) % 21 - 10) * 0.3f);
    beans.push_back(bean);
  }
  return beans;
}

TEST_F(DesktopWindowScreens, ADragScrollsAQuoteList) {
  auto list = PriceTableBaseView::initWithFrame<price_test::SampleQuoteList>({0, 20, 320, 460}, {"涨幅榜"});
  window->addSubview(list);
  list->refreshTableView({{"0", fiftyBeans()}});
  open();
  keep("quote-list");
  const auto table = list->touchTableView();
  ASSERT_EQ(table->contentOffset().y, 0);

  person->moveTo({160, 420});
  person->button(true);
  for (int i = 1; i <= 10; ++i) {
    person->moveTo({160, 420.0f - 25.0f * static_cast<float>(i)});
    ASSERT_TRUE(until([&] { return table->contentOffset().y > 25.0f * static_cast<float>(i - 1) - 10; }));
  }
  person->button(false);
  ASSERT_TRUE(until([&] { return window->activeTouchCount() == 0 && !table->isDecelerating(); }));
  EXPECT_GT(table->contentOffset().y, 200);
  keep("quote-list-dragged");

  // The wheel scrolls it too: two notches up, a step of its height to the
  // power 2/3 each, and down again.
  const float dragged = table->contentOffset().y;
  const float step = std::pow(table->bounds().height(), 2.0f / 3);
  person->moveTo({160, 300});
  person->wheel(2);
  ASSERT_TRUE(until([&] { return table->contentOffset().y < dragged - step - 1; }));
  EXPECT_NEAR(table->contentOffset().y, dragged - 2 * step, 0.5);
  person->wheel(-1);
  ASSERT_TRUE(until([&] { return table->contentOffset().y > dragged - 2 * step + 1; }));
  EXPECT_NEAR(table->contentOffset().y, dragged - step, 0.5);
  keep("quote-list-wheeled");
}

TEST_F(DesktopWindowScreens, CtrlWheelPinchesALandscapeKLineChart) {
  // The landscape chart screen: a 480 x 320 root turned a quarter turn,
  // the window keeping its portrait size.
  auto root = std::make_shared<pf::View>(pf::Rect{0, 0, 480, 320});
  root->setCenter({160, 240});
  root->setTransform(pf::AffineTransform::rotation(std::numbers::pi_v<float> / 2));
  root->setBackgroundColor(pf::Color::white());
  window->addSubview(root);
  auto chart = KLineSimpleChartView::initWithFrame({0, 40, 480, 236}, kline_test::bars(150), "600000", "浦发银行", 2);
  root->addSubview(chart);
  open();
  keep("kline-landscape");
  EXPECT_EQ(desktop->pixelWidth(), 640);
  ASSERT_EQ(chart->items().size(), 100u);

  // Three notches in around the chart's middle, Ctrl held throughout:
  // fewer, wider bars, each notch a step of the chart's pinch as a single
  // notch gives (100, 78, 61, 48).
  person->moveTo(chart->convertPoint(chart->bounds().center(), nullptr));
  person->control(true);
  person->wheel(3);
  ASSERT_TRUE(until([&] { return chart->items().size() == 48; })) << chart->items().size();
  keep("kline-landscape-zoomed");
  // And three out, still holding Ctrl: each a step out (55, 63, 73; the
  // chart steps out by less than it steps in).
  person->wheel(-3);
  ASSERT_TRUE(until([&] { return chart->items().size() == 73; })) << chart->items().size();
  person->control(false);
  ASSERT_TRUE(until([&] { return window->activeTouchCount() == 0; }));
  keep("kline-landscape-unzoomed");
}

TEST_F(DesktopWindowScreens, TypedDigitsReachTheStockCodeKeypad) {
  auto field = GATextField::initWithFrame({10, 60, 300, 40});
  window->addSubview(field);
  open();
  ASSERT_TRUE(field->becomeFirstResponder());
  ASSERT_TRUE(settled());  // the keypad has come up
  // Each digit taps its key, so the keypad's own rules hold: six
  // characters at most, and nothing for a key it does not have.
  for (const char* key : {"6", "0", "1", "a", "6", "8", "8", "9"}) ASSERT_TRUE(person->press(key));
  ASSERT_TRUE(until([&] { return field->text() == "601688"; }));
  ASSERT_TRUE(person->press("BackSpace"));
  ASSERT_TRUE(until([&] { return field->text() == "60168"; }));
  keep("stock-code-keypad");
}

TEST_F(DesktopWindowScreens, AClickOpensAScreenAndEscapeLeavesIt) {
  auto first = std::make_shared<pf::ViewController>();
  first->setTitle("行情");
  auto second = std::make_shared<pf::ViewController>();
  second->setTitle("详情");
  auto nav = std::make_shared<pf::NavigationController>(first);
  pf::ViewController::setRootViewController(window, nav);
  auto open = std::make_shared<pf::Button>(pf::Rect{60, 200, 200, 60});
  open->setTitle(std::string("打开"));
  open->setBackgroundColor(pf::Color::rgb255(16, 150, 235));
  std::weak_ptr<pf::NavigationController> weakNav = nav;
  std::weak_ptr<pf::ViewController> weakSecond = second;
  open->addAction(
      [weakNav, weakSecond](pf::Control&) {
        if (auto n = weakNav.lock()) n->pushViewController(weakSecond.lock(), true);
      },
      pf::Control::TouchUpInside);
  first->view()->addSubview(open);
  this->open();

  person->moveTo({160, 230});
  person->button(true);
  person->button(false);
  ASSERT_TRUE(until([&] { return nav->topViewController() == second; }));
  keep("screen-opened");
  ASSERT_TRUE(person->press("Escape"));
  ASSERT_TRUE(until([&] { return nav->topViewController() == first; }));
}

}  // namespace desktop_window_screens_test
