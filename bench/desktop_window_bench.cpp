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
#include <benchmark/benchmark.h>

#include <cstdio>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Window.h"
#include "platform/window/DesktopWindow.h"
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

}  // namespace

int main(int argc, char** argv) {
  pf::RunLoop::main().attachToCurrentThread();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
