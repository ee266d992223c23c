// Layout passes of RKLayout over 100 list cells of six labels (a quote
// list's rows), the aspect-filling scale-and-crop of a 3264 x 2448 camera
// photo to a 640 x 640 thumbnail, and a grid of 1,000 cells scrolled from
// end to end.
#include <benchmark/benchmark.h>

#include "Classes/AppEgine/Core/Other/UIImageExt.h"
#include "platform/ui/Label.h"
#include "widgets/RKLayout.h"
#include "widgets/UIGridView.h"

namespace {

// One cell: a row of six labels, the first a column of name and code.
std::shared_ptr<RKLayout> makeCell(int index) {
  auto row = std::make_shared<RKLayout>(pf::Rect{0, 44.0f * static_cast<float>(index), 320, 44}, 0, 3);
  row->setVerticalAlign(2);
  row->setHorizontalAlign(2);
  for (int i = 0; i < 6; ++i) {
    auto label = std::make_shared<pf::Label>(pf::Rect{0, 0, 48, 20.0f + static_cast<float>(i % 3) * 4});
    label->setText("10.5" + std::to_string(i));
    row->addSubview(label);
  }
  return row;
}

void BM_ListCellsLayoutPass(benchmark::State& state) {
  std::vector<std::shared_ptr<RKLayout>> cells;
  for (int i = 0; i < 100; ++i) cells.push_back(makeCell(i));
  for (auto _ : state) {
    for (auto& cell : cells) cell->layoutSubviews();
    benchmark::DoNotOptimize(cells.back()->subviews().back()->frame());
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_ListCellsLayoutPass);

void BM_ScaleAndCropPhoto(benchmark::State& state) {
  const int w = 3264, h = 2448;
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      pixels[static_cast<size_t>(y) * w + x] =
          0xFF000000u | static_cast<uint32_t>((x * 255) / w) << 16 | static_cast<uint32_t>((y * 255) / h) << 8 | 0x40;
    }
  }
  auto photo = pf::Image::fromPixels(w, h, std::move(pixels));
  for (auto _ : state) {
    auto thumb = UIImageExt::imageByScalingAndCroppingForSize(photo, {640, 640});
    benchmark::DoNotOptimize(thumb);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(w) * h * 4);
}
BENCHMARK(BM_ScaleAndCropPhoto)->Unit(benchmark::kMillisecond);

// 1,000 quote cells of a name and a price in three columns, rows of 60;
// cells offered for reuse are taken.
struct QuoteGrid : UIGridViewDelegate {
  float gridViewWidthForColumnAt(UIGridView&, int) override { return 100; }
  float gridViewHeightForRowAt(UIGridView&, int) override { return 60; }
  int numberOfColumnsOfGridView(UIGridView&) override { return 3; }
  int numberOfCellsOfGridView(UIGridView&) override { return 1000; }
  std::shared_ptr<UIGridViewCell> gridViewCellForRowAtAndColumnAt(UIGridView& grid, int row, int column) override {
    auto cell = grid.dequeueReusableCell();
    if (!cell) {
      cell = std::make_shared<UIGridViewCell>();
      cell->addSubview(std::make_shared<pf::Label>(pf::Rect{0, 2, 100, 18}));
      cell->addSubview(std::make_shared<pf::Label>(pf::Rect{0, 21, 100, 16}));
    }
    std::static_pointer_cast<pf::Label>(cell->subviews()[cell->subviews().size() - 2])
        ->setText("股票" + std::to_string(row * 3 + column));
    std::static_pointer_cast<pf::Label>(cell->subviews().back())->setText(std::to_string(10 + row % 50) + ".52");
    return cell;
  }
};

// One frame: the grid moved 20 points and its rows on screen laid out.
void BM_GridScrollEndToEnd(benchmark::State& state) {
  auto grid = UIGridView::make({0, 0, 320, 480});
  auto cells = std::make_shared<QuoteGrid>();
  grid->setUiGridViewDelegate(cells);
  grid->layoutIfNeeded();
  const float end = grid->maximumContentOffset().y;
  int64_t frames = 0;
  for (auto _ : state) {
    for (float y = 0; y <= end; y += 20) {
      grid->setContentOffset({0, y});
      grid->layoutIfNeeded();
      ++frames;
    }
    grid->setContentOffset({0, 0});
    grid->layoutIfNeeded();
  }
  state.SetItemsProcessed(frames);
  state.counters["per_frame"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GridScrollEndToEnd)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
