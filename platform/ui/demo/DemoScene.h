#pragma once

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"

// A demo drawing that uses every kind of operation the charts and widgets
// need: solid and dashed lines, a price line with a gradient under its
// clipped area, candles, arcs, rounded and stretched shapes, Chinese and
// Latin text, and images. The constants say where things are, so tests can
// sample pixels at known points.
namespace pf::demo {

inline constexpr Size kSceneSize{320, 480};

// A red 2-point line along y = 50 and a blue 2-point dashed line (6 on,
// 4 off, starting at x = 10) along y = 60, both from x = 10 to 310.
inline constexpr float kSolidLineY = 50;
inline constexpr float kDashedLineY = 60;

// The chart pane: a price line with the area below it shaded by a gradient
// from kShadeTop (at the pane's top) to white (at its bottom).
inline constexpr Rect kChartPane{10, 80, 300, 150};
inline const Color kShadeTop = Color::rgb255(2, 110, 255);

// Ten candles across this box: even ones rising (red, filled), odd ones
// falling (green, filled); candle i is centred at x = 25 + 30 i.
inline constexpr Rect kCandleBox{10, 245, 300, 80};

// Texts.
inline constexpr Point kTitleAt{10, 8};
inline constexpr const char* kTitle = "聚跃行情 Juyue 9:30";
inline constexpr Rect kParagraphBox{10, 340, 190, 70};

// The quadrant image (red, green / blue, yellow) drawn at this rectangle.
inline constexpr Rect kImageRect{230, 340, 80, 80};

// A 40 × 40 pixel image: red top-left, green top-right, blue bottom-left,
// yellow bottom-right quarter.
ImagePtr quadrantImage();

void drawScene(GraphicsContext& ctx);

}  // namespace pf::demo
