/*
 * Runs short command scripts against a small window and checks what the session reports: success
 * or failure, the failing line, the exact error, the log and the files written. The fixture builds
 * a key window with one button and one text field afresh for each test; a test adds the views,
 * pages, timers or loopback server it needs and then runs its scripts, mostly one session per
 * script. On the manual clock a timer set before a run fires inside a script's wait, so elapsed
 * time can be compared closely. Two tests change to the system clock, one for HTTP replies and one
 * for stops.
 */
#include "platform/ui/ScriptedSession.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/testing/LatePage.h"
#include "platform/testing/LoopbackServer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/DisplayCycle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/RecordingWebPage.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

namespace pf {
namespace scripted_session_test {

// Keeps the index of each button clicked, in order. In the fixture's alert 取消 is 0 and 确定 is 1, so
// an empty list means no button was tapped.
struct Answers : AlertViewDelegate {
  std::vector<int> clicked;
  void clickedButtonAtIndex(AlertView&, int i) override { clicked.push_back(i); }
};

// The button covers x 20 to 140 and y 100 to 144, the field x 20 to 220 and y 200 to 230. Tests
// place their own views with these in mind, so moving either can change which view a scripted
// touch reaches.
class Sessions : public ::testing::Test {
 protected:
  // Alerts are dismissed first because one left open by an earlier test would be on top in this
  // one. The clock starts at 100, which is why a timer set 2 s ahead is expected at 102. The
  // window has to be key, since sessions play into the key window.
  void SetUp() override {
    AlertView::dismissAllSilently();
    installManualClock(100);
    window = std::make_shared<Window>();
    window->setBackgroundColor(Color::white());
    window->makeKeyAndVisible();
    button = std::make_shared<Button>(Button::Type::System, Rect{20, 100, 120, 44});
    button->setTitle("提示");
    // The alert bears the same title as the button, so once it is open 提示 names both; expect-alert
    // is what tells them apart. The action reads the answers member when the button is pressed,
    // not when the action is added.
    button->addAction(
        [this](Control&) { AlertView::make("提示", "此功能正在开发中", answers, "取消", {"确定"})->show(); },
        Control::TouchUpInside);
    window->addSubview(button);
    field = std::make_shared<TextField>(Rect{20, 200, 200, 30});
    field->setPlaceholder("输入股票代码");
    window->addSubview(field);
    // One level below the temporary folder, so a snapshot named ../outside would land in the
    // temporary folder itself, where a test checks that nothing was written.
    folder = files::join(Folders::tmp(), "shots");
  }
  std::shared_ptr<Window> window;
  std::shared_ptr<Button> button;
  std::shared_ptr<TextField> field;
  std::shared_ptr<Answers> answers = std::make_shared<Answers>();
  std::string folder;
};

// Each step depends on the one before: the tap on the button's title opens the alert, alert-tap
// has to close it before the field can be reached, and the tap on the placeholder makes the field
// first responder, without which type fails. The later expect-text finds the typed text in the
// field.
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
  // The script names the button by title; the delegate hears its index, 1, because the cancel
  // button takes 0.
  EXPECT_EQ(answers->clicked, (std::vector<int>{1}));
  EXPECT_EQ(field->text(), "600000");
  ASSERT_EQ(result.snapshots.size(), 2u);
  // The script gave the name without an extension, so .png was added; the second name already had
  // one.
  EXPECT_EQ(result.snapshots[0], files::join(folder, "alert.png"));
  for (auto& path : result.snapshots) {
    auto image = Image::fromFile(path);
    ASSERT_TRUE(image) << path;
    EXPECT_EQ(image->pixelWidth(), 640);  // the 320-point window at scale 2
  }
  // A snapshot adds a log line of its own. The first snapshot's line is entry 0, the log command's
  // text entry 1 and the second snapshot's line the last.
  EXPECT_EQ(result.log.back(), "snapshot " + result.snapshots[1]);
  EXPECT_EQ(result.log[1], "all done");
}

// Both recognisers sit on the same view, so this also checks that they keep apart: two pinches
// must not count as long presses, nor the long press as a pinch.
TEST_F(Sessions, GesturesReachTheRecognisersOfTheViewsUnderThem) {
  auto chart = std::make_shared<View>(Rect{0, 250, 320, 200});
  window->addSubview(chart);
  std::vector<float> scales;
  auto pinch = std::make_shared<PinchGestureRecognizer>();
  pinch->addAction([&](GestureRecognizer& r) {
    // The scale is read only when the gesture ends, which gives one value per pinch instead of one
    // per movement.
    if (r.state() == GestureRecognizer::State::Ended) scales.push_back(static_cast<PinchGestureRecognizer&>(r).scale());
  });
  chart->addGestureRecognizer(pinch);
  int pressed = 0;
  auto press = std::make_shared<LongPressGestureRecognizer>();
  // Adds 1 when the press begins and 0 for the other states, so one press counts once.
  press->addAction([&](GestureRecognizer& r) { pressed += r.state() == GestureRecognizer::State::Began; });
  chart->addGestureRecognizer(press);
  // The first pinch puts the fingers at x 140 and 180, 40 points apart, and moves them to 100 and
  // 220, 120 apart: 120 / 40 gives scale 3. The second goes from 100 apart to 50, giving 0.5. The
  // long press uses the default time, which is enough for the recogniser to begin.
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
    // The last three cases open an alert and then fail to tap a button in it, so it stays up.
    // Without this call it would still be on top when the next case runs.
    AlertView::dismissAllSilently();
    auto result = ScriptedSession(folder).run(c.script);
    EXPECT_FALSE(result.ok) << c.script;
    EXPECT_EQ(result.line, c.line) << c.script;
    EXPECT_EQ(result.error, c.error) << c.script;
  }
  EXPECT_TRUE(answers->clicked.empty());  // no refused index tapped a button
  EXPECT_FALSE(files::exists(files::join(Folders::tmp(), "outside.png")));
  ScriptedSession stopped(folder);
  // The tap alone would succeed, as the first case's tap near the corner does, so the error can
  // only come from the stop.
  stopped.setShouldStop([] { return true; });
  EXPECT_EQ(stopped.run("tap 1 1").error, "stopped");
  // The quotes are dropped and the blank between them is kept, so three words come out, not four.
  EXPECT_EQ(ScriptedSession::split(R"(tap-text "浦发 银行" x)"),
            (std::vector<std::string>{"tap-text", "浦发 银行", "x"}));
}

// A view that draws its own title (as a chart or a custom tab item does).
class DrawnTitle : public View {
 public:
  using View::View;
  // The text exists only in what the view draws: there is no label or title to read, so a script
  // can find it only through the recorded drawing.
  void drawRect(GraphicsContext& ctx, const Rect&) override {
    ctx.drawText("分时", Point{10, 5}, Font::systemFont(14));
  }
};

// The window places views added later in front, and a label lets touches through unless told
// otherwise. The cases rest on these two rules: a refused tap must name the view that would take
// the touch and must not press anything, which the four counters check at the end.
TEST_F(Sessions, TargetedTapsReachWhatAFingerWouldOrFailWithTheLine) {
  int tabTaps = 0, coveredTaps = 0, underTaps = 0, hiddenTaps = 0;
  // The action returned holds a reference to the counter passed in, so that counter has to live as
  // long as the button can be tapped.
  auto counter = [](int& n) { return [&n](Control&) { ++n; }; };
  // A tab bar whose label lies under its button, outside it.
  auto tabBar = std::make_shared<View>(Rect{0, 400, 320, 49});
  tabBar->setAccessibilityIdentifier("tabbar");
  auto tab = std::make_shared<Button>(Rect{0, 0, 64, 30});
  tab->setAccessibilityIdentifier("tab.quotes");
  tab->addAction(counter(tabTaps), Control::TouchUpInside);
  // The label starts at y 32, below the button's 30 points. Its centre is (32, 39.5) in the bar,
  // (32, 439.5) in the window, so a touch there misses the button and falls to the bar.
  auto tabLabel = std::make_shared<Label>(Rect{0, 32, 64, 15});
  tabLabel->setText("行情");
  tabBar->addSubview(tab);
  tabBar->addSubview(tabLabel);
  window->addSubview(tabBar);
  // A button under a badge that takes touches, and one under a plain label.
  auto covered = std::make_shared<Button>(Rect{200, 100, 100, 40});
  covered->setAccessibilityIdentifier("covered");
  covered->addAction(counter(coveredTaps), Control::TouchUpInside);
  auto badge = std::make_shared<Label>(Rect{190, 90, 120, 60});
  badge->setText("新");
  // This makes the badge take the touch at the covered button's centre (250, 120), which lies
  // inside the badge's frame. The caption further down lacks the call and lets its touch pass.
  badge->setUserInteractionEnabled(true);
  badge->setAccessibilityIdentifier("badge");
  auto under = std::make_shared<Button>(Rect{200, 250, 100, 40});
  under->setAccessibilityIdentifier("under");
  under->addAction(counter(underTaps), Control::TouchUpInside);
  auto caption = std::make_shared<Label>(Rect{200, 250, 100, 40});
  caption->setText("买入");
  auto hidden = std::make_shared<Button>(Rect{20, 300, 100, 40});
  hidden->setAccessibilityIdentifier("hidden");
  hidden->setTitle("隐藏");
  hidden->setHidden(true);
  hidden->addAction(counter(hiddenTaps), Control::TouchUpInside);
  auto drawn = std::make_shared<DrawnTitle>(Rect{20, 340, 100, 30});
  // The order matters: badge comes after covered and caption after under, so each lies in front of
  // its button.
  for (auto v : std::vector<std::shared_ptr<View>>{covered, badge, under, caption, hidden, drawn})
    window->addSubview(v);

  struct Case {
    const char* script;
    int line;  // 0: the script succeeds
    const char* error;
  };
  const Case cases[] = {
      {"tap-id tab.quotes\nexpect-id tab.quotes\nexpect-id tabbar", 0, ""},
      {"tap-id tab.quotes\ntap-text 行情", 2, "the touch at (32, 439.5) reaches View \"tabbar\", not Label"},
      {"tap-id covered", 1, "the touch at (250, 120) reaches Label \"badge\", not Button \"covered\""},
      // The caption takes no touches: the button under it gets them, which
      // the caption's text does not name.
      {"tap-id under\ntap-text 买入", 2, "the touch at (250, 270) reaches Button \"under\", not Label"},
      {"tap-text 提示\nalert-tap 确定", 0, ""},  // a button's title lies in the button
      {"tap-id hidden", 1, "no shown view has the identifier \"hidden\""},
      {"tap-text 隐藏", 1, "nothing shows \"隐藏\""},
      {"expect-id hidden", 1, "no shown view has the identifier \"hidden\""},
      {"expect-no-text 隐藏\nexpect-no-text 没有", 0, ""},
      {"expect-no-text 行情", 1, "Label shows \"行情\""},
      {"expect-text 分时\ntap-text 分时\nexpect-no-text 分时", 3, "DrawnTitle shows \"分时\""},
      {"tap 400 100", 1, "nothing takes the touch at (400, 100)"},
      {"tap-id", 1, "tap-id ID"},
      {"wait-for", 1, "wait-for TEXT|id:ID [SECONDS]"},
      {"wait-for id:", 1, "wait-for TEXT|id:ID [SECONDS]"},
      {"wait-for 提示 601", 1, "SECONDS must be from 0 to 600"},
      {"expect-no-text", 1, "expect-no-text TEXT"},
  };
  // The cases share one set of views and the counters are not reset, so the totals below are sums
  // over the whole table. Adding a case that taps one of these buttons changes them.
  for (const Case& c : cases) {
    AlertView::dismissAllSilently();
    auto result = ScriptedSession(folder).run(c.script);
    EXPECT_EQ(result.ok, c.line == 0) << c.script;
    EXPECT_EQ(result.line, c.line) << c.script;
    EXPECT_EQ(result.error, c.error) << c.script;
  }
  // Two scripts begin with a tap on tab.quotes, which makes 2; the refused tap on 行情 adds nothing.
  // In the same way under is pressed by tap-id once and not by the refused tap on its caption.
  EXPECT_EQ(tabTaps, 2);
  EXPECT_EQ(coveredTaps, 0);
  EXPECT_EQ(underTaps, 1);
  EXPECT_EQ(hiddenTaps, 0);
}

// Covers the three ways a wait can go: the view turns up in time, the time runs out, or the view
// is there but still moving. In the first script the last wait gives no seconds and ends at once,
// as the view already shows.
TEST_F(Sessions, WaitForLetsTheClockRunUntilTheViewShowsOrTheTimeIsUp) {
  auto late = std::make_shared<Label>(Rect{20, 300, 200, 20});
  late->setText("已到");
  late->setAccessibilityIdentifier("late");
  late->setHidden(true);
  window->addSubview(late);
  auto timer = RunLoop::main().scheduleTimer(2, false, [&] { late->setHidden(false); });
  const Clock& clock = RunLoop::main().clock();

  auto waited = ScriptedSession(folder).run("expect-no-text 已到\nwait-for 已到 5\nexpect-id late\nwait-for id:late");
  ASSERT_TRUE(waited.ok) << waited.line << ": " << waited.error;
  EXPECT_NEAR(clock.now(), 102, 0.06);  // stopped looking soon after the timer fired

  double before = clock.now();
  auto timedOut = ScriptedSession(folder).run("log start\nwait-for 不来 1.5");
  EXPECT_FALSE(timedOut.ok);
  EXPECT_EQ(timedOut.line, 2);
  EXPECT_EQ(timedOut.error, "nothing shows \"不来\" after 1.5 s");
  // The tolerance is tiny on purpose: a wait that fails must use up the time asked for and not
  // overshoot by a polling step.
  EXPECT_NEAR(clock.now() - before, 1.5, 1e-9);
  // With 0 seconds nothing is waited for, but the failure is still reported in the words of a
  // timeout.
  timedOut = ScriptedSession(folder).run("wait-for id:nobody 0");
  EXPECT_EQ(timedOut.error, "no view with the identifier \"nobody\" after 0 s");

  // A screen sliding in is there at once but taps miss it until it is in
  // place: wait-for waits for it to come to rest.
  auto sliding = std::make_shared<Button>(Rect{320, 350, 100, 40});
  sliding->setAccessibilityIdentifier("sliding");
  sliding->setTitle("滑入");
  window->addSubview(sliding);
  // The button starts at x 320, just outside the window's right edge, and ends centred at x 160.
  View::animate(0.35, [&] { sliding->setCenter({160, 370}); });
  before = clock.now();
  // expect-id passes while the button still moves; wait-for does not, and holds the script for the
  // 0.35 s of the animation. Only then can the tap reach the button.
  auto settled = ScriptedSession(folder).run("expect-id sliding\nwait-for 滑入\ntap-id sliding");
  ASSERT_TRUE(settled.ok) << settled.line << ": " << settled.error;
  EXPECT_NEAR(clock.now() - before, 0.35, 0.06);
  View::animate(0.35, [&] { sliding->setCenter({60, 370}); });
  // The same tap without a wait, while a new animation runs, lands on the window behind.
  auto moving = ScriptedSession(folder).run("tap-id sliding");
  EXPECT_FALSE(moving.ok);
  EXPECT_NE(moving.error.find("reaches Window, not Button \"sliding\""), std::string::npos) << moving.error;
}

// Times from the start: the first line is logged at 2 s, within the wait of 3; the first worker
// line comes between two sessions; the second comes at 4 s, 1 s into the last wait. The sink set
// here must still receive all three, since a session listens in addition to it and does not
// replace it.
TEST_F(Sessions, WaitForLogLetsTheClockRunUntilALineHoldsTheText) {
  std::vector<std::string> lines;
  LogSink previous = setLogSink([&](std::string_view line) { lines.emplace_back(line); });
  auto timer = RunLoop::main().scheduleTimer(2, false, [] { log("码表已保存并启用"); });
  const Clock& clock = RunLoop::main().clock();
  const double before = clock.now();
  // Heard from the session's start, from any thread, and passed on.
  auto heard = ScriptedSession(folder).run("wait 3\nwait-for-log 已保存 0\nwait-for-log \"worker done\" 0");
  EXPECT_FALSE(heard.ok) << "nothing was logged by a worker";
  EXPECT_EQ(heard.line, 3);
  EXPECT_EQ(heard.error, "no log line holds \"worker done\" after 0 s");
  std::thread([] { log("worker done"); }).join();
  auto worker = ScriptedSession(folder).run("wait-for-log \"worker done\" 0");
  EXPECT_FALSE(worker.ok) << "a line before the session began is not heard";
  // The thread is joined inside the timer's task, so the line does come from another thread but is
  // in place when the task returns. That keeps the elapsed time predictable on the manual clock.
  timer = RunLoop::main().scheduleTimer(1, false, [] { std::thread([] { log("worker done"); }).join(); });
  worker = ScriptedSession(folder).run("wait-for-log \"worker done\" 5");
  ASSERT_TRUE(worker.ok) << worker.line << ": " << worker.error;
  EXPECT_NEAR(clock.now() - before, 4, 0.06) << "stopped looking soon after the line";
  EXPECT_EQ(lines, (std::vector<std::string>{"码表已保存并启用", "worker done", "worker done"}));

  // Each wait takes the line it was met by: the second wait for the same
  // text needs a second line, however early either was logged.
  timer = RunLoop::main().scheduleTimer(1, false, [] { log("码表已保存并启用"); });
  // The first wait is met after 1 s and takes the line; the second finds none left and runs for
  // its full 3 s.
  auto once = ScriptedSession(folder).run("wait-for-log 码表已保存 5\nwait-for-log 码表已保存 3");
  EXPECT_FALSE(once.ok) << "one line met two waits";
  EXPECT_EQ(once.line, 2);
  EXPECT_EQ(once.error, "no log line holds \"码表已保存\" after 3 s");
  timer = RunLoop::main().scheduleTimer(0.5, false, [] {
    log("码表已保存并启用");
    log("码表已保存并启用");
  });
  // Both lines arrive at 0.5 s, during the wait of 1, and each zero-second wait takes one of them.
  auto two = ScriptedSession(folder).run("wait 1\nwait-for-log 码表已保存 0\nwait-for-log 码表已保存 0");
  EXPECT_TRUE(two.ok) << two.line << ": " << two.error;

  log("after");
  EXPECT_EQ(lines.back(), "after") << "the sink before the session is back";
  // The sink set above writes into this test's local vector, so it must not stay in place after
  // the test.
  setLogSink(previous);
  EXPECT_EQ(ScriptedSession(folder).run("wait-for-log").error, "wait-for-log TEXT [SECONDS]");
}

// A page of another kind (a browser engine's).
struct OtherPage : WebPage {
  void attach(std::weak_ptr<WebPageHost>) override {}
  void load(const WebLoad&) override {}
  std::string evaluateScript(const std::string&) override { return ""; }
};

// The script plays the page's part while the test plays the application's: the answer prepared by
// page-answer-once is collected by the test's own evaluation of queue(), and the script that
// wait-for-script looks for is given to the page by a timer.
TEST_F(Sessions, AScriptActsAsTheShownPageAndWaitsForTheScriptsItIsGiven) {
  auto web = std::make_shared<WebView>(Rect{0, 300, 320, 100});
  window->addSubview(web);
  auto page = web->recordingPage();
  const std::string file = files::join(Folders::tmp(), "page-fetch.txt");
  ASSERT_TRUE(files::atomicWrite(file, "hello"));
  auto timer = RunLoop::main().scheduleTimer(2, false, [&] { web->stringByEvaluatingJavaScriptFromString("done();"); });

  auto acted = ScriptedSession(folder).run("page-answer-once queue() [[1]]\npage-fetch file://" + file +
                                           "\nwait-for-script done(); 5\n");
  ASSERT_TRUE(acted.ok) << acted.line << ": " << acted.error;
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("queue()"), "[[1]]");
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("queue()"), "") << "handed over once";
  ASSERT_EQ(page->received().size(), 1u);
  // The fetched file's content comes back to the page as the result's body, which shows that the
  // request was carried out and not only noted.
  EXPECT_EQ(page->received()[0].result.body, "hello");

  struct Case {
    std::string line;
    std::function<void()> arrange;
    std::string error;
  };
  // The order matters because what arrange does is not undone: the first case needs the recording
  // page, the fourth replaces it for good and the last hides the web view.
  const std::vector<Case> cases = {
      {"wait-for-script never(); 1", [] {}, "no shown page was given \"never();\" after 1 s"},
      {"page-fetch", [] {}, "page-fetch URL"},
      {"page-answer-once queue()", [] {}, "page-answer-once SCRIPT TEXT"},
      {"page-fetch file:///x", [&] { web->setPage(std::make_shared<OtherPage>()); },
       "the web view's page is not the platform's own"},
      {"page-fetch file:///x", [&] { web->setHidden(true); }, "no web view is shown"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    c.arrange();
    auto failed = ScriptedSession(folder).run(c.line);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.error, c.error);
  }
}

// A tall document that shows "远处" 1500 points down and answers state()
// with what the test sets.
struct TallPage : WebPage {
  std::string state = "loading";
  void attach(std::weak_ptr<WebPageHost>) override {}
  void load(const WebLoad&) override {}
  // Any script but state() gets an empty answer, which is what the failing save-page case needs.
  std::string evaluateScript(const std::string& script) override { return script == "state()" ? state : ""; }
  // With the web view 200 points high, the furthest the document can scroll is 2000 - 200 = 1800.
  float contentHeight(float) override { return 2000; }
  std::optional<Rect> rectOfText(const std::string& text) override {
    if (text == "远处") return Rect{10, 1500, 100, 20};
    if (text == "末尾") return Rect{10, 1990, 100, 10};
    return std::nullopt;
  }
};

TEST_F(Sessions, AScriptScrollsToATextAndWaitsForScreensToGoAndPagesToAnswer) {
  // Scrolling: a document's text, a view in a scroll view, both clamped to
  // the content's end.
  auto web = std::make_shared<WebView>(Rect{0, 0, 320, 200});
  auto page = std::make_shared<TallPage>();
  web->setPage(page);
  window->addSubview(web);
  auto list = std::make_shared<ScrollView>(Rect{0, 250, 320, 100});
  list->setContentSize({320, 600});
  auto row = std::make_shared<Label>(Rect{0, 400, 320, 30});
  row->setText("第十行");
  list->addSubview(row);
  auto tail = std::make_shared<View>(Rect{0, 300, 320, 30});
  tail->setAccessibilityIdentifier("list.tail");
  list->addSubview(tail);
  window->addSubview(list);
  // A page that does not scroll itself, low in a scroll view that does:
  // the outer one brings it up.
  auto outer = std::make_shared<ScrollView>(Rect{0, 360, 320, 100});
  outer->setContentSize({320, 800});
  // The inner scroll view is given no content size and so has nothing to scroll, which leaves the
  // work to the outer one.
  auto inner = std::make_shared<ScrollView>(Rect{0, 300, 320, 400});
  auto deep = std::make_shared<Label>(Rect{0, 150, 320, 30});
  deep->setText("第十位");
  inner->addSubview(deep);
  outer->addSubview(inner);
  window->addSubview(outer);
  runViewUpdates();
  struct Scroll {
    std::string line;
    std::shared_ptr<ScrollView> scroller;
    float offset;
  };
  // A target is brought to 8 points below the top: 1500 - 8 = 1492, 400 - 8 = 392, 300 - 8 = 292.
  // For 末尾 that would be 1982, past the limit of 1800. 第十位 lies at 300 + 150 = 450 in the outer
  // content, so its offset is 442.
  const std::vector<Scroll> scrolls = {
      {"scroll-to 远处", web->scrollView(), 1492},
      {"scroll-to 末尾", web->scrollView(), 1800},  // no further than the end
      {"scroll-to 第十行", list, 392},
      {"scroll-to id:list.tail", list, 292},
      {"scroll-to 第十位", outer, 442},
  };
  for (const auto& c : scrolls) {
    SCOPED_TRACE(c.line);
    auto scrolled = ScriptedSession(folder).run(c.line);
    ASSERT_TRUE(scrolled.ok) << scrolled.error;
    EXPECT_FLOAT_EQ(c.scroller->contentOffset().y, c.offset);
  }
  EXPECT_FLOAT_EQ(inner->contentOffset().y, 0);
  // Scrolled down first so that the command has a way to go. The row at y 5 would ask for 5 - 8 =
  // -3, which is held at 0.
  list->setContentOffset({0, 200});
  row->setFrame({0, 5, 320, 30});
  ASSERT_TRUE(ScriptedSession(folder).run("scroll-to 第十行").ok);
  EXPECT_FLOAT_EQ(list->contentOffset().y, 0) << "no further than the top";
  EXPECT_EQ(ScriptedSession(folder).run("scroll-to 无处").error, "nothing scrolls to \"无处\"");
  EXPECT_EQ(ScriptedSession(folder).run("scroll-to id:nowhere").error, "nothing scrolls to \"id:nowhere\"");
  EXPECT_EQ(ScriptedSession(folder).run("scroll-to 提示").error, "nothing scrolls to \"提示\"")
      << "a text in no scroll view";

  // Waiting for a screen to go and for the page's answer.
  auto sheet = std::make_shared<Button>(Rect{20, 380, 100, 40});
  sheet->setTitle("拍照");
  sheet->setAccessibilityIdentifier("sheet");
  window->addSubview(sheet);
  // One timer changes both things the script waits for. The first wait lasts until it fires at 2
  // s; the other two are then met without more time, so the whole script takes about 2 s.
  auto timer = RunLoop::main().scheduleTimer(2, false, [&] {
    sheet->removeFromSuperview();
    page->state = "ready";
  });
  const Clock& clock = RunLoop::main().clock();
  const double start = clock.now();
  auto waited =
      ScriptedSession(folder).run("wait-for-gone id:sheet 5\nwait-for-gone 拍照 0\nwait-for-page state() ready 1");
  ASSERT_TRUE(waited.ok) << waited.line << ": " << waited.error;
  EXPECT_NEAR(clock.now() - start, 2, 0.06);
  struct Case {
    std::string line;
    std::string error;
  };
  // By now the page answers ready, which is why that word appears in the mismatch error. The
  // button 提示 lies under the web view here and still counts as shown: being covered does not
  // matter, only being hidden or transparent.
  const std::vector<Case> cases = {
      {"wait-for-gone 提示 1", "\"提示\" is still shown after 1 s"},
      {"wait-for-page state() never 1", "the page answers \"ready\", not \"never\", after 1 s"},
      {"wait-for-page state()", "wait-for-page SCRIPT ANSWER [SECONDS]"},
      {"wait-for-gone", "wait-for-gone TEXT|id:ID [SECONDS]"},
      {"save-page state() ../state.txt", "a saved answer's name may not leave the snapshot folder"},
      {"save-page other() other.txt", "the page answers nothing to other()"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ScriptedSession(folder).run(c.line).error, c.error);
  }
  // What the page answers, kept for a check after the session.
  auto saved = ScriptedSession(folder).run("save-page state() state.txt");
  ASSERT_TRUE(saved.ok) << saved.error;
  EXPECT_EQ(files::read(files::join(folder, "state.txt")), "ready");
  web->setHidden(true);
  EXPECT_EQ(ScriptedSession(folder).run("wait-for-page state() ready").error, "no web view is shown");
}

// A page that shows each document some time after it is given it, as the
// engine's does, while its document holds "网上开户" near the top and "页尾"
// at the end from the start.
struct ComingPage : testing::LatePage {
  // The rectangles are given whether or not the document has been drawn. When a script cannot find
  // the text, it is therefore the web view's state that holds it back, not the page.
  std::optional<Rect> rectOfText(const std::string& text) override {
    if (text == "网上开户") return Rect{20, 100, 120, 30};
    if (text == "页尾") return Rect{20, 900, 100, 20};
    return std::nullopt;
  }
};

// A document's text is there for a script only once the person sees that
// document: not under the wait view, nor while it loads in place of the
// one shown; a wait for it lasts until the page shows, and the tap that
// follows reaches the page.
TEST_F(Sessions, APagesTextIsShownOnlyOnceThePageShowsItsDocument) {
  // The factory is static and holds for web views in general, so it is set before the view loads
  // and taken away at the end of the test.
  WebView::setWaitViewFactory([](const Rect& bounds) {
    auto wait = std::make_shared<Label>(bounds);
    wait->setText("请等待...");
    return wait;
  });
  auto web = std::make_shared<WebView>(Rect{0, 0, 320, 400});
  auto page = std::make_shared<ComingPage>();
  web->setPage(page);
  window->addSubview(web);
  web->loadHTMLString("<p>网上开户</p>", "");
  auto timer = RunLoop::main().scheduleTimer(2, false, [&] { page->draws(1000); });
  const Clock& clock = RunLoop::main().clock();
  const double start = clock.now();
  auto waited = ScriptedSession(folder).run("expect-text 请等待...\nwait-for 网上开户 5\ntap-text 网上开户");
  ASSERT_TRUE(waited.ok) << waited.line << ": " << waited.error;
  EXPECT_NEAR(clock.now() - start, 2, 0.11) << "waited until the page showed, and no longer";
  // The centre of the text's rectangle: 20 + 120 / 2 = 80 and 100 + 30 / 2 = 115. The web view
  // sits at the window's origin, so page and window points agree.
  EXPECT_EQ(page->taps, (std::vector<Point>{{80, 115}}));

  struct State {
    const char* name;
    bool drawn;  // a picture of the document going shows, or the wait view
  };
  struct Case {
    std::string line;
    std::string error;  // while the page does not show its document; "" passes
  };
  // Each line runs twice per state, before and after the page shows its document, and must turn
  // round: those with an error here pass the second time, those with an empty error fail.
  const std::vector<Case> cases = {
      {"expect-text 网上开户", "nothing shows \"网上开户\""},
      {"wait-for 网上开户 1", "nothing shows \"网上开户\" after 1 s"},
      {"tap-text 网上开户", "nothing shows \"网上开户\""},
      {"scroll-to 页尾", "nothing scrolls to \"页尾\""},
      {"expect-whole 网上开户", "no shown page holds \"网上开户\""},
      {"expect-no-text 网上开户", ""},
      {"wait-for-gone 网上开户 0", ""},
  };
  for (const State& state : {State{"under the wait view", false}, State{"loading in place", true}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(state.name) + ": " + c.line);
      // The second run of the case before may have scrolled the document or tapped the page, so
      // both traces are cleared. The two flags then put the page back to not showing its latest
      // document before a new load starts.
      web->scrollView()->setContentOffset({0, 0});
      page->taps.clear();
      page->drawn = state.drawn;
      page->current = false;
      web->loadHTMLString("<p>网上开户</p>", "");
      auto result = ScriptedSession(folder).run(c.line);
      EXPECT_EQ(result.error, c.error);
      EXPECT_EQ(web->scrollView()->contentOffset().y, 0);
      page->draws(1000);
      // Work still posted is run before the taps are checked, so a touch delivered late would be
      // seen as well.
      RunLoop::main().drain();
      EXPECT_TRUE(page->taps.empty()) << "a tap reached the page";
      // Once it shows, the text is there: each line goes the other way.
      result = ScriptedSession(folder).run(c.line);
      EXPECT_EQ(result.ok, !c.error.empty()) << result.error;
    }
  }
  WebView::setWaitViewFactory(nullptr);
}

TEST_F(Sessions, HttpGetAsksAServerOutsideTheApplicationsCookiesOnEitherClock) {
  testing::LoopbackServer server;
  server.on("/fault", testing::LoopbackReply::text("{\"armed\":\"hold\"}"));
  server.on("/broken", testing::LoopbackReply::withStatus(500, "down"));
  server.on("/late", testing::LoopbackReply::text("late").delayed(30));
  // The cookie is set for this very server in the shared client. An ordinary request of the
  // application would carry it, so the empty Cookie header below shows that http-get leaves it
  // out.
  HttpClient::shared().setCookie(server.baseUrl(), "JSESSIONID", "application");
  for (const bool manual : {true, false}) {
    SCOPED_TRACE(manual ? "manual clock" : "system clock");
    // The first pass uses the manual clock from SetUp; the reset brings in the system clock for
    // the second.
    if (!manual) RunLoop::main().reset();
    server.clearRequests();
    auto got = ScriptedSession(folder).run("http-get " + server.url("/fault?kind=hold"));
    ASSERT_TRUE(got.ok) << got.error;
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.lastRequest().param("kind"), "hold");
    EXPECT_EQ(server.lastRequest().header("Cookie"), "");
    EXPECT_EQ(got.log.back(), "http-get " + server.url("/fault?kind=hold") + ": 200 {\"armed\":\"hold\"}");
    auto broken = ScriptedSession(folder).run("http-get " + server.url("/broken"));
    EXPECT_EQ(broken.error, server.url("/broken") + " answers 500: down");
    // The reply is held for 30 s and the script waits half a second, so the timeout comes first by
    // a wide margin.
    auto late = ScriptedSession(folder).run("http-get " + server.url("/late") + " 0.5");
    EXPECT_FALSE(late.ok);
    EXPECT_TRUE(late.error.starts_with("no reply from " + server.url("/late"))) << late.error;
  }
  HttpClient::shared().clearCookies();
  // Unlike wait-for, http-get refuses 0 seconds. The error is about the time although x is no
  // usable address, so the time is checked first.
  EXPECT_EQ(ScriptedSession(folder).run("http-get x 0").error, "http-get SECONDS must be above 0 (and at most 600)");
}

// Each script could run for 600 real seconds. The test is quick only because the stop is noticed
// inside the wait, and the failing line is 1 because the command being waited in is the one that
// ends.
TEST_F(Sessions, AStopEndsAWaitOnTheSystemClockWithinATurnAndRunsNothingAfterIt) {
  // The page a wait asks: each of its answers may take the engine a while.
  auto web = std::make_shared<WebView>(Rect{0, 300, 320, 100});
  window->addSubview(web);
  auto page = web->recordingPage();
  for (const char* script : {"wait 600\nlog never", "wait-for 不来 600", "wait-for-page ready() yes 600"}) {
    SCOPED_TRACE(script);
    RunLoop::main().reset();  // the system clock
    bool stop = false;
    int after = 0;
    size_t asked = 0;
    ScriptedSession session(folder);
    session.setShouldStop([&] { return stop; });
    // Asked for from a task, as the signal thread or the window's close
    // does through the loop. From then on the page is not asked again, and
    // work posted (an engine page taking its turn) is not the session's to
    // run.
    RunLoop::main().post([&] {
      // The count of scripts given to the page is taken at the moment of the stop, so one more
      // evaluation afterwards would make the comparison below fail. The inner task is queued
      // behind this one and would raise after if the session ran the loop once more.
      stop = true;
      asked = page->scripts().size();
      RunLoop::main().post([&] { ++after; });
    });
    auto result = session.run(script);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.line, 1);
    EXPECT_EQ(result.error, "stopped");
    EXPECT_EQ(after, 0);
    EXPECT_EQ(page->scripts().size(), asked);
  }
  RunLoop::main().reset();
}

}  // namespace scripted_session_test
}  // namespace pf
