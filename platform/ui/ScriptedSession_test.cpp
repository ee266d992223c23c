#include "platform/ui/ScriptedSession.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace pf {
namespace {

struct Answers : AlertViewDelegate {
  std::vector<int> clicked;
  void clickedButtonAtIndex(AlertView&, int i) override { clicked.push_back(i); }
};

class Sessions : public ::testing::Test {
 protected:
  void SetUp() override {
    AlertView::dismissAllSilently();
    installManualClock(100);
    window = std::make_shared<Window>();
    window->setBackgroundColor(Color::white());
    window->makeKeyAndVisible();
    button = std::make_shared<Button>(Button::Type::System, Rect{20, 100, 120, 44});
    button->setTitle("提示");
    button->addAction(
        [this](Control&) { AlertView::make("提示", "此功能正在开发中", answers, "取消", {"确定"})->show(); },
        Control::TouchUpInside);
    window->addSubview(button);
    field = std::make_shared<TextField>(Rect{20, 200, 200, 30});
    field->setPlaceholder("输入股票代码");
    window->addSubview(field);
    folder = files::join(Folders::tmp(), "shots");
  }
  std::shared_ptr<Window> window;
  std::shared_ptr<Button> button;
  std::shared_ptr<TextField> field;
  std::shared_ptr<Answers> answers = std::make_shared<Answers>();
  std::string folder;
};

TEST_F(Sessions, AScriptTapsTypesAnswersAlertsAndWritesSnapshots) {
  ScriptedSession session(folder);
  auto result = session.run(R"(# a walk through the test screen
tap-text 提示
expect-alert 提示
snapshot alert
alert-tap 确定
tap-text 输入股票代码
type 600000
expect-text 600000
wait 0.5
log "all done"
snapshot 02-typed.png
)");
  ASSERT_TRUE(result.ok) << result.line << ": " << result.error;
  EXPECT_EQ(answers->clicked, (std::vector<int>{1}));
  EXPECT_EQ(field->text(), "600000");
  ASSERT_EQ(result.snapshots.size(), 2u);
  EXPECT_EQ(result.snapshots[0], files::join(folder, "alert.png"));
  for (auto& path : result.snapshots) {
    auto image = Image::fromFile(path);
    ASSERT_TRUE(image) << path;
    EXPECT_EQ(image->pixelWidth(), 640);  // the 320-point window at scale 2
  }
  EXPECT_EQ(result.log.back(), "snapshot " + result.snapshots[1]);
  EXPECT_EQ(result.log[1], "all done");
}

TEST_F(Sessions, GesturesReachTheRecognisersOfTheViewsUnderThem) {
  auto chart = std::make_shared<View>(Rect{0, 250, 320, 200});
  window->addSubview(chart);
  std::vector<float> scales;
  auto pinch = std::make_shared<PinchGestureRecognizer>();
  pinch->addAction([&](GestureRecognizer& r) {
    if (r.state() == GestureRecognizer::State::Ended) scales.push_back(static_cast<PinchGestureRecognizer&>(r).scale());
  });
  chart->addGestureRecognizer(pinch);
  int pressed = 0;
  auto press = std::make_shared<LongPressGestureRecognizer>();
  press->addAction([&](GestureRecognizer& r) { pressed += r.state() == GestureRecognizer::State::Began; });
  chart->addGestureRecognizer(press);
  auto result = ScriptedSession(folder).run("pinch 160 350 40 120\npinch 160 350 100 50 0.5 20\nlong-press 100 300\n");
  ASSERT_TRUE(result.ok) << result.line << ": " << result.error;
  ASSERT_EQ(scales.size(), 2u);
  EXPECT_NEAR(scales[0], 3.0f, 0.01f);
  EXPECT_NEAR(scales[1], 0.5f, 0.01f);
  EXPECT_EQ(pressed, 1);
}

TEST_F(Sessions, TheFirstBadLineEndsTheSessionWithItsNumber) {
  struct Case {
    const char* script;
    int line;
    const char* error;
  };
  for (Case c :
       {Case{"tap 1 2\n\nfly 3 4\n", 3, "unknown command \"fly\""}, Case{"tap x 2", 1, "tap X Y [TAPS]"},
        Case{"wait 1\ntap-text 没有", 2, "nothing shows \"没有\""}, Case{"alert-tap 0", 1, "no alert is shown"},
        Case{"snapshot ../outside", 1, "a snapshot name may not leave the snapshot folder"},
        Case{"type abc", 1, "no text field is being edited"}, Case{"log \"open quote", 1, "a quote is not closed"},
        Case{"pinch 160 300 0 80", 1, "pinch X Y FROM TO [SECONDS] [STEPS]"},
        // Counts are whole and bounded, times bounded: a slip must not tap
        // or wait for ever.
        Case{"tap 1 2 11", 1, "TAPS must be a whole number from 1 to 10"},
        Case{"tap 1 2 2.5", 1, "TAPS must be a whole number from 1 to 10"},
        Case{"tap 1 2 0", 1, "TAPS must be a whole number from 1 to 10"}, Case{"tap 1 2 1e9", 1, "tap X Y [TAPS]"},
        Case{"tap 1e300 2", 1, "tap X Y [TAPS]"}, Case{"wait 86400", 1, "SECONDS must be from 0 to 600"},
        Case{"wait -1", 1, "SECONDS must be from 0 to 600"},
        Case{"long-press 1 2 601", 1, "SECONDS must be from 0 to 600"},
        Case{"drag 0 0 10 10 1e5", 1, "SECONDS must be from 0 to 600"},
        Case{"drag 0 0 10 10 0.3 2.5", 1, "STEPS must be a whole number from 1 to 1000"},
        Case{"pinch 160 300 40 80 0.3 1e5", 1, "STEPS must be a whole number from 1 to 1000"},
        Case{"tap-text 提示\nalert-tap 1.5", 2, "the alert has no button 1.5"},
        Case{"tap-text 提示\nalert-tap 2", 2, "the alert has no button 2"},
        Case{"tap-text 提示\nalert-tap -1", 2, "the alert has no button -1"}}) {
    AlertView::dismissAllSilently();
    auto result = ScriptedSession(folder).run(c.script);
    EXPECT_FALSE(result.ok) << c.script;
    EXPECT_EQ(result.line, c.line) << c.script;
    EXPECT_EQ(result.error, c.error) << c.script;
  }
  EXPECT_TRUE(answers->clicked.empty());  // no refused index tapped a button
  EXPECT_FALSE(files::exists(files::join(Folders::tmp(), "outside.png")));
  ScriptedSession stopped(folder);
  stopped.setShouldStop([] { return true; });
  EXPECT_EQ(stopped.run("tap 1 1").error, "stopped");
  EXPECT_EQ(ScriptedSession::split(R"(tap-text "浦发 银行" x)"),
            (std::vector<std::string>{"tap-text", "浦发 银行", "x"}));
}

}  // namespace
}  // namespace pf
