// A full-screen quote list of 50 rows (320 x 480 points at scale 2) in the
// desktop window, dragged by the mouse: the time from one input event to
// the next frame shown in the window.
//  - BM_XMotionToShownFrame: a pointer move through the X server (the X
//    test extension, the button held), GTK's event, the touch, the list's
//    scroll, the layout, drawing and painting of the key window, and GTK
//    painting the frame onto the X window;
//  - BM_MoveToPresentedFrame: the same from the touch on, in process: the
//    finger's move and the frame drawn for the window (no X round trip).
// The drag goes up and down by 40 points, so every frame differs.
//  - BM_DragRightAfterStart/engine:0|1/scripts:0|1: the same list over
//    three web views loading pages, the way juyue starts: the window
//    shows, then (engine:1) the browser engine starts and the pages load
//    in it, while a person drags the list through the X server for 3 s
//    (a move every 20 ms) and then flicks it six times, each released
//    25 ms after its last motion. `max_gap_ms` is the longest time between
//    two frames shown during the drag; `coast_drawn` the share of flicks
//    whose coast showed in 3 frames or more within 300 ms of the release.
//    The pages grow all the while (a line every 250 ms), by themselves or
//    (scripts:1) by the application's scripts. One iteration: the engine starts once per
//    process (engine:0 runs first, with the recording stand-in pages).
//  - BM_WheelDragAfterAlert/engine:0|1: juyue itself in a window (against
//    the demo servers, on a home past its first launch): Escape on the
//    update alert, and 0.4 s later a person drags the first screen's wheel
//    round and back for 3 s (a move every 20 ms), while the web engine
//    starts and its pages load (engine:1). `max_gap_ms` is the longest
//    time between two repaints of the wheel as the X server shows them,
//    from the press on; `first_second_gap_ms` the same within its first
//    second. `JUYUE_EXECUTABLE` in the environment measures another build.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "platform/webengine/DeferredEngineWebPage.h"
#include "platform/window/DesktopWindow.h"
#include "platform/window/testing/ChildProcess.h"
#include "platform/window/testing/XTestInput.h"
#include "quotes/data/_HQ_stock_info.h"
#include "quotes/screens/PriceListTestSupport.h"

namespace {

std::vector<std::shared_ptr<HQNormalBean>> fiftyBeans() {
  std::vector<std::shared_ptr<HQNormalBean>> beans;
  for (int i = 0; i < 50; ++i) {
    auto bean = std::make_shared<_HQ_stock_info>();
    bean->setStkCode(pf::format("%06d", 600000 + i));
    bean->setStkName(i % 2 ? "浦发银行" : "万科A");
    bean->setType(i % 3 ? "0" : "-2");
    bean->setCurPri(10.0f + 0.37f * static_cast<float>(i));
    bean->setChangePer(static_cast<float>((i * 7) % 21 - 10) * 0.3f);
    beans.push_back(bean);
  }
  return beans;
}

struct Scene {
  std::shared_ptr<pf::Window> window = std::make_shared<pf::Window>(pf::Rect{0, 0, 320, 480});
  std::shared_ptr<PriceTableBaseView> list;
  std::unique_ptr<pf::DesktopWindow> desktop;
  Scene() {
    window->setDrawsStatusBar(true);
    window->makeKeyAndVisible();
    list = PriceTableBaseView::initWithFrame<price_test::SampleQuoteList>({0, 0, 320, 480}, {"涨幅榜"});
    window->addSubview(list);
    list->refreshTableView({{"0", fiftyBeans()}});
    pf::DesktopWindow::Options options;
    options.snapshotFolder = "/tmp";
    std::string why;
    desktop = pf::DesktopWindow::open(options, why);
    if (!desktop) std::fprintf(stderr, "desktop_window_bench: %s\n", why.c_str());
  }
  // Turns the loop until a frame newer than `frames` is shown.
  bool shownAfter(uint64_t frames) {
    return pf::RunLoop::main().runUntil([&] { return desktop->framesPresented() > frames && desktop->frameIsShown(); },
                                        5);
  }
};

void BM_XMotionToShownFrame(benchmark::State& state) {
  auto previous = pf::setLogSink([](std::string_view) {});
  std::string why;
  if (!pf::testing::ensurePrivateDisplay(why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  Scene scene;
  auto person = scene.desktop ? pf::testing::XTestInput::open(scene.desktop->nativeId(), 2, why) : nullptr;
  if (!person) {
    state.SkipWithError("no window");
    return;
  }
  scene.shownAfter(0);
  person->focus();
  person->moveTo({160, 300});
  person->button(true);
  int step = 0;
  for (auto _ : state) {
    const uint64_t frames = scene.desktop->framesPresented();
    // Points 300, 280, 260 and back: 40 points up and down.
    const float y = 300.0f - 20.0f * static_cast<float>(step < 3 ? step : 6 - step);
    step = (step + 1) % 6;
    person->moveTo({160, y});
    if (!scene.shownAfter(frames)) {
      state.SkipWithError("no frame within 5 s");
      break;
    }
  }
  person->button(false);
  pf::setLogSink(previous);
}
BENCHMARK(BM_XMotionToShownFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MoveToPresentedFrame(benchmark::State& state) {
  auto previous = pf::setLogSink([](std::string_view) {});
  std::string why;
  if (!pf::testing::ensurePrivateDisplay(why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  Scene scene;
  if (!scene.desktop) {
    state.SkipWithError("no window");
    return;
  }
  scene.shownAfter(0);  // mapped, so frames are painted onto it
  pf::DesktopInput& input = scene.desktop->input();
  input.buttonDown({160, 300});
  int step = 0;
  for (auto _ : state) {
    const float y = 300.0f - 20.0f * static_cast<float>(step < 3 ? step : 6 - step);
    step = (step + 1) % 6;
    input.pointerMoved({160, y});
    benchmark::DoNotOptimize(scene.desktop->present());
  }
  input.buttonUp({160, 300});
  state.counters["frames"] = static_cast<double>(scene.desktop->framesPresented());
  pf::setLogSink(previous);
}
BENCHMARK(BM_MoveToPresentedFrame)->Unit(benchmark::kMillisecond);

using SteadyClock = std::chrono::steady_clock;

double msBetween(SteadyClock::time_point a, SteadyClock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// What the person did, as the person's thread saw it.
struct Gestures {
  std::mutex mutex;
  SteadyClock::time_point dragStart, dragEnd;
  std::vector<SteadyClock::time_point> releases;
  std::atomic<bool> done{false};
  std::string failure;
};

// A person at the window: a 3 s drag of the list (a move every 20 ms), then
// six flicks, each released 25 ms after its last motion.
void person(unsigned long windowId, Gestures& out) {
  std::string why;
  auto hand = pf::testing::XTestInput::open(windowId, 2, why);
  if (!hand) {
    std::lock_guard lock(out.mutex);
    out.failure = why;
    out.done = true;
    return;
  }
  const auto sleep = [](double ms) { std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms)); };
  hand->moveTo({160, 400});
  hand->button(true);
  {
    std::lock_guard lock(out.mutex);
    out.dragStart = SteadyClock::now();
  }
  for (int i = 0; i < 150; ++i) {
    sleep(20);
    const int phase = i % 20;
    hand->moveTo({160, 400.0f - 10.0f * static_cast<float>(phase < 10 ? phase : 20 - phase)});
  }
  {
    std::lock_guard lock(out.mutex);
    out.dragEnd = SteadyClock::now();
  }
  hand->button(false);
  sleep(600);
  for (int flick = 0; flick < 6; ++flick) {
    const float from = flick % 2 ? 150 : 400, way = flick % 2 ? 30 : -30;
    hand->moveTo({160, from});
    sleep(30);
    hand->button(true);
    for (int i = 1; i <= 6; ++i) {
      sleep(16);
      hand->moveTo({160, from + way * static_cast<float>(i)});
    }
    sleep(25);
    hand->button(false);
    {
      std::lock_guard lock(out.mutex);
      out.releases.push_back(SteadyClock::now());
    }
    sleep(900);
  }
  out.done = true;
}

void BM_DragRightAfterStart(benchmark::State& state) {
  auto previous = pf::setLogSink([](std::string_view) {});
  std::string why;
  if (!pf::testing::ensurePrivateDisplay(why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  const bool engine = state.range(0) != 0, scripts = state.range(1) != 0;
  for (auto _ : state) {
    if (engine) pf::WebView::setDefaultPageFactory([] { return pf::DeferredEngineWebPage::create(); });
    Scene scene;
    if (!scene.desktop) {
      state.SkipWithError("no window");
      break;
    }
    // Under the list, as the shell keeps its module screens: pages that
    // grow as they fill in (a line every 250 ms, as answers and pictures
    // come in), each change reported, measured and drawn again; the page
    // adds its lines itself, or (scripts:1) the application's scripts add
    // them, as its plug-ins and bridges run scripts in their pages.
    std::string page = "<body style='font:16px sans-serif;margin:8px'><h1 id='back'>‹ 首页</h1>";
    for (int i = 0; i < 40; ++i) page += "<p>澄川证券 · 理财商城 · 第 " + std::to_string(i) + " 行</p>";
    if (!scripts) {
      page +=
          "<script>setInterval(function(){document.body.appendChild(document.createElement('p')).append('…');},"
          "250);</script>";
    }
    std::vector<std::shared_ptr<pf::WebView>> webs;
    for (int i = 0; i < 3; ++i) {
      auto web = std::make_shared<pf::WebView>(pf::Rect{0, 0, 320, 480});
      scene.window->insertSubview(web, 0);
      web->loadHTMLString(page, "");
      webs.push_back(web);
    }
    scene.shownAfter(0);
    if (engine && !pf::DeferredEngineWebPage::start(&why)) {
      state.SkipWithError(why.c_str());
      break;
    }
    pf::TimerRef grow;
    if (scripts) {
      grow = pf::RunLoop::main().scheduleTimer(0.25, true, [&webs] {
        for (auto& web : webs) {
          web->stringByEvaluatingJavaScriptFromString(
              "document.body&&document.body.appendChild(document.createElement('p')).append('…')");
        }
      });
    }
    Gestures gestures;
    std::thread hand(person, scene.desktop->nativeId(), std::ref(gestures));
    std::vector<SteadyClock::time_point> frames;
    uint64_t seen = scene.desktop->framesPresented();
    while (!gestures.done) {
      pf::RunLoop::main().runOnce(0.002);
      if (scene.desktop->framesPresented() != seen) {
        seen = scene.desktop->framesPresented();
        frames.push_back(SteadyClock::now());
      }
    }
    hand.join();
    if (grow) grow->invalidate();
    if (!gestures.failure.empty()) {
      state.SkipWithError(gestures.failure.c_str());
      break;
    }
    double maxGap = 0;
    for (size_t i = 1; i < frames.size(); ++i) {
      if (frames[i] < gestures.dragStart || frames[i - 1] > gestures.dragEnd) continue;
      maxGap = std::max(maxGap, msBetween(std::max(frames[i - 1], gestures.dragStart), frames[i]));
    }
    int drawn = 0;
    for (auto release : gestures.releases) {
      const auto shown = std::count_if(frames.begin(), frames.end(), [&](SteadyClock::time_point t) {
        return t > release && msBetween(release, t) <= 300;
      });
      drawn += shown >= 3;
    }
    state.counters["max_gap_ms"] = maxGap;
    state.counters["coast_drawn"] = gestures.releases.empty() ? 0 : double(drawn) / double(gestures.releases.size());
    state.counters["frames"] = static_cast<double>(frames.size());
    for (auto& web : webs) web->removeFromSuperview();
    pf::WebView::setDefaultPageFactory(nullptr);
  }
  pf::setLogSink(previous);
}
BENCHMARK(BM_DragRightAfterStart)
    ->ArgNames({"engine", "scripts"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The demo servers and a home past its first launch, made once for every
// launch the benchmark makes.
struct JuyueHome {
  std::string root, home, snapshots, failure;
  pid_t servers = -1;
  JuyueHome() {
    char pattern[] = "/tmp/juyue-window-bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    root = made ? made : "/tmp/juyue-window-bench";
    home = pf::files::join(root, "home");
    snapshots = pf::files::join(root, "snapshots");
    setenv("TZ", "Asia/Shanghai", 1);
    setenv("JUYUE_BUNDLE", JUYUE_BUNDLE_DIR, 1);
    servers = pf::testing::prepareHome(juyue(), JUYUE_DEMO_SERVER, home, JUYUE_FIRST_LAUNCH, snapshots, failure);
  }
  ~JuyueHome() {
    if (servers > 0) pf::testing::stop(servers);
    pf::files::remove(root);
  }
  static std::string juyue() {
    const char* other = std::getenv("JUYUE_EXECUTABLE");
    return other ? other : JUYUE_EXECUTABLE;
  }
};

void BM_WheelDragAfterAlert(benchmark::State& state) {
  std::string why;
  if (!pf::testing::ensurePrivateDisplay(why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  static JuyueHome setUp;
  if (!setUp.failure.empty()) {
    state.SkipWithError(setUp.failure.c_str());
    return;
  }
  const bool engine = state.range(0) != 0;
  const std::string script = pf::files::join(setUp.root, "alert.txt");
  std::ofstream(script) << "wait-for 升级提示 60\nsnapshot ready-alert\nwait 60\n";
  for (auto _ : state) {
    pf::files::remove(setUp.snapshots);
    const std::string log = pf::files::join(setUp.root, "window.log");
    const pid_t app = pf::testing::spawn({JuyueHome::juyue(), "--home", setUp.home, "--window", "--web-engine",
                                          engine ? "on" : "off", "--script", script, "--snapshots", setUp.snapshots},
                                         log);
    // Ended whichever way the iteration ends.
    const std::unique_ptr<const pid_t, void (*)(const pid_t*)> ending(
        &app, [](const pid_t* pid) { pf::testing::stop(*pid); });
    unsigned long id = 0;
    int width = 0, height = 0;
    if (!pf::testing::windowAnnounced(app, log, id, width, height, why) || !pf::testing::within(120, [&] {
          return pf::files::exists(pf::files::join(setUp.snapshots, "ready-alert.png"));
        })) {
      state.SkipWithError(why.empty() ? "juyue did not show its update alert" : why.c_str());
      break;
    }
    const float scale = static_cast<float>(width) / 320.0f;
    auto hand = pf::testing::XTestInput::open(id, scale, why);
    auto eye = pf::testing::XTestInput::open(id, scale, why);
    if (!hand || !eye) {
      state.SkipWithError(why.c_str());
      break;
    }
    // The alert at rest before the person acts.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    hand->focus();
    hand->press("Escape");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // Round the wheel (its centre at 260, 240) on its left, and back.
    const auto around = [](double angle) {
      return pf::Point{static_cast<float>(260 + 140 * std::cos(angle)),
                       static_cast<float>(240 + 140 * std::sin(angle))};
    };
    Gestures gestures;
    std::thread person([&] {
      hand->moveTo(around(M_PI - 0.9));
      hand->button(true);
      {
        std::lock_guard lock(gestures.mutex);
        gestures.dragStart = SteadyClock::now();
      }
      for (int i = 1; i <= 150; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const int phase = i % 120;
        hand->moveTo(around(M_PI - 0.9 + 0.03 * (phase < 60 ? phase : 120 - phase)));
      }
      {
        std::lock_guard lock(gestures.mutex);
        gestures.dragEnd = SteadyClock::now();
      }
      hand->button(false);
      gestures.done = true;
    });
    // The wheel's part of the window as the X server shows it: each change
    // is a repaint.
    const pf::Rect wheelArea{140, 90, 180, 300};
    std::vector<SteadyClock::time_point> repaints;
    pf::ImagePtr last = eye->grab(wheelArea);
    while (!gestures.done) {
      auto now = eye->grab(wheelArea);
      if (now && last && pf::testing::differingShare(*now, *last, 0) > 0) repaints.push_back(SteadyClock::now());
      if (now) last = now;
    }
    person.join();
    if (repaints.empty()) {
      // The press went to something else (the alert still up on a busy
      // machine): no drag to measure.
      state.SkipWithError("the drag did not turn the wheel");
      break;
    }
    double maxGap = 0, firstSecond = 0;
    SteadyClock::time_point previous = gestures.dragStart;
    for (auto t : repaints) {
      if (t < gestures.dragStart) continue;
      const double gap = msBetween(previous, t);
      maxGap = std::max(maxGap, gap);
      if (msBetween(gestures.dragStart, previous) < 1000) firstSecond = std::max(firstSecond, gap);
      previous = t;
    }
    maxGap = std::max(maxGap, msBetween(previous, gestures.dragEnd));
    state.counters["max_gap_ms"] = maxGap;
    state.counters["first_second_gap_ms"] = firstSecond;
    state.counters["repaints"] = static_cast<double>(repaints.size());
  }
}
BENCHMARK(BM_WheelDragAfterAlert)
    ->ArgNames({"engine"})
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  pf::RunLoop::main().attachToCurrentThread();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
