// Drawing one chart frame of 640 x 960 pixels (320 x 480 points at scale 2):
// 100 candles with wicks, a moving-average line, a gradient under a clipped
// price line, and 5 text labels on each axis.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/ui/DisplayCycle.h"
#include "platform/ui/ImageContext.h"
#include "platform/ui/RecordingContext.h"
#include "platform/ui/Window.h"

namespace {

void drawFrame(pf::GraphicsContext& ctx) {
  using pf::Color;
  const pf::Rect pane{40, 20, 270, 300};
  ctx.setFillColor(Color::white());
  ctx.fillRect({0, 0, 320, 480});

  // The price line with the gradient under it.
  std::vector<pf::Point> line;
  for (int i = 0; i < 100; ++i) {
    line.push_back({pane.minX() + 2.7f * static_cast<float>(i) + 1.35f,
                    pane.minY() + 150 + 60 * std::sin(static_cast<float>(i) / 9)});
  }
  ctx.saveState();
  ctx.moveTo(line.front().x, pane.maxY());
  for (auto& p : line) ctx.lineTo(p.x, p.y);
  ctx.lineTo(line.back().x, pane.maxY());
  ctx.closePath();
  ctx.clip();
  ctx.drawLinearGradient(
      pf::Gradient({Color::rgb255(199, 226, 244), Color::rgb255(199, 226, 244), Color::white(), Color::white()}),
      {0, 0}, {0, 480}, pf::kGradientExtendBeforeStart | pf::kGradientExtendAfterEnd);
  ctx.restoreState();

  // The frame and dashed grid.
  ctx.saveState();
  ctx.setStrokeColor(Color::rgb255(215, 215, 215));
  ctx.strokeRect(pane);
  ctx.setLineDash(0, {2, 4});
  for (int i = 1; i < 4; ++i) {
    float y = pane.minY() + pane.height() * static_cast<float>(i) / 4;
    ctx.moveTo(pane.minX(), y);
    ctx.lineTo(pane.maxX(), y);
  }
  ctx.strokePath();
  ctx.restoreState();

  // 100 candles.
  for (int i = 0; i < 100; ++i) {
    float x = pane.minX() + 2.7f * static_cast<float>(i) + 1.35f;
    float mid = line[static_cast<size_t>(i)].y;
    bool rising = (i * 7) % 3 != 0;
    ctx.saveState();
    ctx.setColor(rising ? Color::red() : Color::rgb255(42, 164, 89));
    ctx.fillRect({x - 1.08f, mid - 8, 2.16f, 16});
    ctx.moveTo(x, mid - 14);
    ctx.lineTo(x, mid + 14);
    ctx.strokePath();
    ctx.restoreState();
  }
  ctx.saveState();
  ctx.setStrokeColor(*Color::fromHex("#FFC109"));
  ctx.addLines(line);
  ctx.strokePath();
  ctx.restoreState();

  // Five labels on each axis.
  pf::Font font = pf::Font::boldSystemFont(9);
  ctx.setFillColor(Color::black());
  for (int i = 0; i < 5; ++i) {
    std::string price = pf::format("%.2f", 10.0 + i * 0.25);
    pf::Size s = pf::measureText(price, font);
    ctx.drawText(price,
                 {pane.minX() - s.width - 1, pane.maxY() - pane.height() * static_cast<float>(i) / 4 - s.height / 2},
                 font);
    std::string date = pf::format("2024/03/%02d", 4 + i * 5);
    ctx.drawText(date, {pane.minX() + pane.width() * static_cast<float>(i) / 5, pane.maxY() + 2}, font);
  }
}

// Straight into a bitmap that stays (as a window's backing store would):
// the cost of drawing the frame.
void BM_ChartFrameDirect(benchmark::State& state) {
  pf::ImageContext ctx({320, 480}, true, 2);
  for (auto _ : state) {
    ctx.clearRect({0, 0, 320, 480});
    drawFrame(ctx);
  }
}
BENCHMARK(BM_ChartFrameDirect)->Unit(benchmark::kMillisecond);

struct Chart : pf::View {
  using View::View;
  void drawRect(pf::GraphicsContext& ctx, const pf::Rect&) override { drawFrame(ctx); }
};

// The view path: the draw pass records the chart's drawRect, then the tree
// is painted into the bitmap.
void BM_ChartFrameThroughView(benchmark::State& state) {
  auto window = std::make_shared<pf::Window>();
  auto chart = std::make_shared<Chart>(pf::Rect{0, 0, 320, 480});
  window->addSubview(chart);
  pf::ImageContext ctx({320, 480}, true, 2);
  for (auto _ : state) {
    chart->setNeedsDisplay();
    pf::runViewUpdates();
    window->renderInContext(ctx);
  }
}
BENCHMARK(BM_ChartFrameThroughView)->Unit(benchmark::kMillisecond);

// Recording alone (what the draw pass costs a turn of the run loop).
void BM_ChartFrameRecordOnly(benchmark::State& state) {
  for (auto _ : state) {
    pf::RecordingContext rec({0, 0, 320, 480});
    drawFrame(rec);
    benchmark::DoNotOptimize(rec.ops().size());
  }
}
BENCHMARK(BM_ChartFrameRecordOnly)->Unit(benchmark::kMicrosecond);

// A window snapshot: a new 640 x 960 image each time (allocation and first
// touch of fresh memory included).
void BM_ChartWindowSnapshot(benchmark::State& state) {
  auto window = std::make_shared<pf::Window>();
  auto chart = std::make_shared<Chart>(pf::Rect{0, 0, 320, 480});
  window->addSubview(chart);
  for (auto _ : state) {
    chart->setNeedsDisplay();
    benchmark::DoNotOptimize(window->snapshotWindow());
  }
}
BENCHMARK(BM_ChartWindowSnapshot)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
