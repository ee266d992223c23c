/*
 * Checks the section browser from its button grid to an opened section, against a demo server
 * whose replies can be held back. A tap depends on the section index: until it has arrived a tap
 * raises a short notice, and afterwards it pushes the section's screen. The last test needs no
 * server, as it lays out and draws the detail view directly.
 */
#include "info/screens/InfoF10ViewController.h"

#include "info/screens/InfoF10DetailViewController.h"
#include "info/screens/InfoScreensTestKit.h"
#include "platform/ui/RecordingContext.h"
#include "platform/ui/TextLayout.h"

namespace info_f10_view_controller_test {

using infotest::InfoScreensFixture;

class InfoF10Test : public InfoScreensFixture {
 protected:
  // Pushes without animation; the tests read mainView() straight after, and it is set only once
  // the view has loaded.
  std::shared_ptr<InfoF10ViewController> open(const std::string& code) {
    auto browser = InfoF10ViewController::initWithstockCode(code, "SH");
    navigation->pushViewController(browser, false);
    return browser;
  }
};

TEST_F(InfoF10Test, EightButtonsThreeToARowOnA320PointView) {
  auto view = InfoF10MainView::initWithFrame({0, 0, 320, 400}, {}, share().code);
  auto buttons = view->buttons();
  ASSERT_EQ(buttons.size(), 8u);
  // Three 96.67-point columns with 10-point gaps and 5-point margins fill 320, and rows step by
  // 35. Button 7 has column 7 % 3 = 1 and row 7 / 3 = 2, so it sits at (111.67, 80).
  const float xs[] = {5, 111.67f, 218.33f};
  const float ys[] = {10, 45, 80};
  for (size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(buttons[i]->currentTitle(), InfoF10MainView::sectionTitles()[i]);
    EXPECT_NEAR(buttons[i]->frame().origin.x, xs[i % 3], 0.01);
    EXPECT_NEAR(buttons[i]->frame().origin.y, ys[i / 3], 0.01);
    EXPECT_NEAR(buttons[i]->frame().width(), 96.67, 0.01);
    EXPECT_EQ(buttons[i]->frame().height(), 30);
    EXPECT_EQ(buttons[i]->tag(), static_cast<int>(i));
  }
  EXPECT_EQ(buttons[6]->currentTitle(), "分红扩股");
  EXPECT_EQ(buttons[7]->currentTitle(), "价值分析");
  // Creating the view is enough to send the index request; no tap or screen is involved.
  ASSERT_TRUE(waitFor([&] { return !requestsFor(infoServer(), "1002010").empty(); }));
  auto index = requestsFor(infoServer(), "1002010");
  ASSERT_EQ(index.size(), 1u);
  EXPECT_EQ(index[0].param("stock_code"), share().code);
}

TEST_F(InfoF10Test, ATapBeforeTheIndexRaisesOneNoticeForHalfASecond) {
  // The hold must be set before the browser opens, because building its view already asks for the
  // index.
  infoServer().fault(demo::InfoServer::kPath, "1002010", demo::DemoFault::hold());
  auto browser = open(share().code);
  auto main = browser->mainView();
  const float h = main->bounds().height();
  main->buttons()[0]->sendActionsForControlEvents(pf::Control::TouchUpInside);
  auto notice = main->noDataLab();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->text(), "暂无数据");
  EXPECT_EQ(notice->window(), window);
  EXPECT_EQ(notice->frame(), (pf::Rect{120, h - 100, 80, 30}));
  // The flag reads false while the notice is up and true again once it has gone.
  EXPECT_FALSE(main->isShowLab());
  // A second tap while it shows adds none.
  advance(0.2);
  main->buttons()[3]->sendActionsForControlEvents(pf::Control::TouchUpInside);
  EXPECT_EQ(main->noDataLab(), notice);
  snapshot("f10-notice");
  // 0.2 + 0.31 = 0.51 s after the first tap, just past the half second. Had the second tap
  // restarted the wait, the notice would stay until 0.7 s.
  advance(0.31);
  EXPECT_FALSE(notice->superview());
  EXPECT_TRUE(main->isShowLab());
  infoServer().releaseHeld();
}

TEST_F(InfoF10Test, WithTheIndexATapOpensItsSection) {
  auto browser = open(share().code);
  auto main = browser->mainView();
  // Tapping before all eight entries are in could raise the notice instead of opening a section.
  ASSERT_TRUE(waitFor([&] { return main->F10IndexArray().size() == 8; }));
  snapshot("f10-sections");
  main->buttons()[2]->sendActionsForControlEvents(pf::Control::TouchUpInside);
  auto section = std::dynamic_pointer_cast<InfoF10DetailViewController>(navigation->topViewController());
  ASSERT_TRUE(section);
  EXPECT_EQ(section->detailTitle(), "经营分析");
  // A button's position is also its index into F10IndexArray().
  EXPECT_EQ(section->articleId(), main->F10IndexArray()[2].guid);
  ASSERT_TRUE(waitFor([&] { return section->infoDetail()->textView()->superview() != nullptr; }));
  EXPECT_FALSE(section->infoDetail()->textView()->text().empty());
  advance(0.4);
  snapshot("f10-section");
}

TEST(InfoF10DetailView, ATwoLineTitleMovesTimeAndRuleDown) {
  auto one = std::make_shared<InfoF10DetailView>(pf::Rect{0, 0, 320, 480});
  auto two = std::make_shared<InfoF10DetailView>(pf::Rect{0, 0, 320, 480});
  one->initWithTitle("公司简况", "");
  two->initWithTitle("公司简况：主营业务构成与近三年经营情况回顾", "");
  // Measured rather than written as a number, so the expected shift follows the font's real line
  // height.
  const float line = pf::measureText("公", pf::Font::systemFont(20)).height;
  EXPECT_NEAR(two->ruleY() - one->ruleY(), line, 1);
  EXPECT_NEAR(two->contentPoint().y - one->contentPoint().y, line, 1);
  pf::RecordingContext ctx(pf::Rect{0, 0, 320, 480});
  two->drawDetailRect(ctx);
  auto strokes = ctx.ofKind(pf::DrawOp::Kind::Stroke);
  // With a single stroke recorded, strokes[0] below can only be the rule.
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_NEAR(strokes[0]->path.boundingBox().origin.y, two->ruleY(), 0.5);
}

}  // namespace info_f10_view_controller_test
