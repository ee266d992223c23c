// PNG snapshots of the time-line charts for people to look at, drawn from
// the demo market's rows (testdata/), one per layout at the frames the
// screens give them, with the cross-hair shown in the landscape layouts.
// They land in timeline-snapshots/ beside the test program. The checks
// sample a few pixels: what a person would look for first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "platform/foundation/Clock.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"
#include "quotes/charts/FiveTimeLineSimpleChart.h"
#include "quotes/charts/TimeLineSimpleChart.h"
#include "quotes/charts/testdata/TimeLineFixtures.h"

namespace time_line_snapshots_test {

constexpr pf::Rect kPortraitWithBook{0, 0, 200, 175};  // beside the order book
constexpr pf::Rect kPortrait{0, 0, 320, 175};
constexpr pf::Rect kLandscape{0, 0, 480, 236};

std::string snapshotPath(const std::string& name) {
  std::filesystem::create_directories("timeline-snapshots");
  return (std::filesystem::current_path() / "timeline-snapshots" / name).string();
}

struct Rgb {
  int r, g, b;
};

// The pixel under a point of the view (premultiplied, over an opaque
// ground, so it reads as plain RGB).
Rgb pixelAt(const pf::ImagePtr& image, pf::Point p) {
  const int x = static_cast<int>(p.x * image->scale());
  const int y = static_cast<int>(p.y * image->scale());
  const uint32_t px = image->pixels()[static_cast<size_t>(y * image->pixelWidth() + x)];
  return {static_cast<int>((px >> 16) & 0xFF), static_cast<int>((px >> 8) & 0xFF), static_cast<int>(px & 0xFF)};
}

// The shading under the price line fades from light blue in the view's
// upper third to white at two thirds of its height: a probe must lie well
// above that fade, where a pixel is blue only when the shading is drawn.
constexpr float kBlueDepth = 0.45f;

// The bluest of the pixels 3, 5 and 7 points under a point of the price
// line (the average line or a dashed line may cross one of them).
Rgb bluestUnder(const pf::ImagePtr& image, float x, float y) {
  Rgb shade = pixelAt(image, {x, y + 3});
  for (float dy : {5.0f, 7.0f}) {
    const Rgb other = pixelAt(image, {x, y + dy});
    if (other.b - other.r > shade.b - shade.r) shade = other;
  }
  return shade;
}

class TimeLineSnapshots : public ::testing::Test {
 protected:
  void SetUp() override {
    clock = pf::installManualClock(1'700'000'000);
    window = std::make_shared<pf::Window>(pf::Rect{0, 0, 480, 320});
    window->makeKeyAndVisible();
  }
  // Puts the chart in the window, touches it at `touchX` (when given) and
  // writes it out.
  pf::ImagePtr snap(const std::shared_ptr<pf::View>& chart, const std::string& name, float touchX = -1) {
    window->addSubview(chart);
    if (touchX >= 0) touches.down(1, {touchX, chart->bounds().size.height / 3});
    pf::ImagePtr image = chart->snapshot();
    EXPECT_TRUE(image && image->writePng(snapshotPath(name))) << name;
    if (touchX >= 0) touches.up(1, {touchX, chart->bounds().size.height / 3});
    chart->removeFromSuperview();
    return image;
  }

  std::shared_ptr<pf::ManualClock> clock;
  std::shared_ptr<pf::Window> window;
  pf::TouchInjector touches{nullptr};
};

TEST_F(TimeLineSnapshots, IntradayInEveryLayout) {
  struct Case {
    const char* fixture;
    int32_t layout;
    pf::Rect frame;
    const char* name;
    float touchX;
  };
  const Case cases[] = {
      {"timeline_stock_day.csv", 0, kPortrait, "intraday_0_stock_day.png", -1},
      {"timeline_stock_day.csv", 1, kPortraitWithBook, "intraday_1_stock_day.png", -1},
      {"timeline_index_day.csv", 1, kPortrait, "intraday_1_index_day.png", -1},
      {"timeline_stock_morning.csv", 1, kPortraitWithBook, "intraday_1_stock_morning.png", -1},
      {"timeline_stock_day.csv", 2, kLandscape, "intraday_2_stock_day.png", 300},
      {"timeline_stock_day.csv", 2, kLandscape, "intraday_2_stock_day_untouched.png", -1},
      {"timeline_index_day.csv", 2, kLandscape, "intraday_2_index_day.png", 150},
      {"timeline_hk_day.csv", 3, kPortrait, "intraday_3_hk_day.png", -1},
      {"timeline_hk_day.csv", 4, kPortrait, "intraday_4_hk_day.png", -1},
      {"timeline_hk_morning.csv", 4, kPortrait, "intraday_4_hk_morning.png", -1},
      {"timeline_hk_day.csv", 5, kLandscape, "intraday_5_hk_day.png", 380},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto day = timeline_fixtures::day(c.fixture);
    ASSERT_FALSE(day.items.empty());
    auto chart = TimeLineSimpleChart::initWithFrame(c.frame, 10, {}, "", "", true, c.layout);
    chart->updateLastEndP(day.prevClose);
    chart->updateItems(day.items);
    auto image = snap(chart, c.name, c.touchX);
    ASSERT_TRUE(image);

    // The highest minute away from the labels and the cross-hair: light
    // blue shading under the line, white ground above it.
    const float left = chart->kLeftCap + 45;
    const float right = chart->kLeftCap + chart->xLength - 45;
    const TimeLineSimpleChartItem* top = nullptr;
    for (const auto& item : chart->items()) {
      const float x = chart->getXfromTime(item.curMinute);
      if (x < left || x > right || std::abs(x - c.touchX) < 6) continue;
      if (!top || item.curPrice > top->curPrice) top = &item;
    }
    ASSERT_NE(top, nullptr);
    const float x = chart->getXfromTime(top->curMinute);
    const float y = chart->getYfromPrice(top->curPrice);
    ASSERT_LT(y + 7, kBlueDepth * c.frame.size.height) << "the probe lies where the shading is blue";
    const Rgb shade = bluestUnder(image, x, y);
    EXPECT_GT(shade.b, shade.r + 20) << "under the line";
    if (y - 6 > chart->kTopCap + 1) {
      const Rgb ground = pixelAt(image, {x, y - 6});
      EXPECT_GT(ground.r, 240) << "above the line";
    }
    if (c.touchX >= 0) {
      // The hint box covers the left margin.
      const Rgb box = pixelAt(image, {45, 3});
      EXPECT_EQ(box.r, 169);
      EXPECT_EQ(box.b, 236);
    }
  }
}

TEST_F(TimeLineSnapshots, FiveDaysInEveryLayout) {
  struct Case {
    const char* fixture;
    int32_t layout;
    pf::Rect frame;
    const char* name;
    float touchX;
  };
  const Case cases[] = {
      {"fiveday_stock.csv", 0, kPortrait, "fiveday_0_stock.png", -1},
      {"fiveday_stock.csv", 1, kPortrait, "fiveday_1_stock.png", -1},
      {"fiveday_index.csv", 1, kPortrait, "fiveday_1_index.png", -1},
      {"fiveday_stock.csv", 2, kLandscape, "fiveday_2_stock.png", 260},
      {"fiveday_index.csv", 2, kLandscape, "fiveday_2_index_untouched.png", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto days = timeline_fixtures::fiveDays(c.fixture);
    ASSERT_EQ(days.size(), 5u);
    const float prevClose = days.back().front().lastEndPri;
    auto chart = FiveTimeLineSimpleChart::initWithFrame(c.frame, 10, {}, "", "", true, c.layout);
    chart->updateLastEndP(prevClose, "600000", "安泰钢铁");
    chart->updateItems(days);
    EXPECT_FLOAT_EQ(chart->originPrice, days.front().front().lastEndPri);
    auto image = snap(chart, c.name, c.touchX);
    ASSERT_TRUE(image);
    // Shading under the line on every day that rises into the blue part
    // of the view (under its highest sample, away from the cross-hair),
    // and on the highest day of all.
    int32_t probed = 0;
    float highest = c.frame.size.height;
    for (int32_t k = 0; k < 5; ++k) {
      const FiveTimeLineSimpleChartItem* top = nullptr;
      for (const auto& item : days[static_cast<size_t>(k)]) {
        const float x = chart->getXfromTime(item.curMinute, k);
        if (std::abs(x - c.touchX) < 6) continue;
        if (!top || item.curPrice > top->curPrice) top = &item;
      }
      ASSERT_NE(top, nullptr);
      const float x = chart->getXfromTime(top->curMinute, k);
      const float y = chart->getYfromPrice(top->curPrice);
      highest = std::min(highest, y);
      if (y + 7 >= kBlueDepth * c.frame.size.height) continue;
      const Rgb shade = bluestUnder(image, x, y);
      EXPECT_GT(shade.b, shade.r + 20) << "day " << k;
      ++probed;
    }
    EXPECT_LT(highest + 7, kBlueDepth * c.frame.size.height);
    EXPECT_GT(probed, 0);
  }
}

}  // namespace time_line_snapshots_test
