/*
 * Paints a fixed scene, 320 x 480 points, whose parts sit at the positions published in the
 * header, so that a caller can check single pixels. drawScene is the entry: it lays down a white
 * background and then runs the helpers in turn, each painting over what is already there. Line
 * widths, dashes and clips are set between saveState and restoreState so they don't leak into the
 * next part. Fill colours for text are set outside such pairs, so code that fills must set its own
 * colour first.
 */
#include "platform/ui/demo/DemoScene.h"

#include <cmath>
#include <numbers>

#include "platform/ui/ImageContext.h"

namespace pf::demo {

// Pixels are stored row by row, with alpha in the top byte, then red, green and blue. For example,
// x = 30, y = 5 goes to index 5 * 40 + 30 = 230 and is green.
ImagePtr quadrantImage() {
  std::vector<uint32_t> px(40 * 40);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      uint32_t c = y < 20 ? (x < 20 ? 0xFFFF0000u : 0xFF00FF00u) : (x < 20 ? 0xFF0000FFu : 0xFFFFFF00u);
      px[static_cast<size_t>(y * 40 + x)] = c;
    }
  }
  return Image::fromPixels(40, 40, std::move(px), 1);
}

namespace {

void drawLines(GraphicsContext& ctx) {
  ctx.saveState();
  ctx.setStrokeColor(Color::red());
  ctx.setLineWidth(2);
  ctx.moveTo(10, kSolidLineY);
  ctx.lineTo(310, kSolidLineY);
  ctx.strokePath();
  ctx.setStrokeColor(Color::blue());
  // Set only after the red line has been stroked, which keeps that one solid; restoreState then
  // drops the dash for whatever is drawn next.
  ctx.setLineDash(0, {6, 4});
  ctx.moveTo(10, kDashedLineY);
  ctx.lineTo(310, kDashedLineY);
  ctx.strokePath();
  ctx.restoreState();
}

void drawChart(GraphicsContext& ctx) {
  const Rect& pane = kChartPane;
  ctx.saveState();
  ctx.setStrokeColor(Color::rgb255(215, 215, 215));
  ctx.setLineWidth(0.8f);
  ctx.strokeRect(pane);
  ctx.restoreState();

  // A price line: a slow wave over the pane's upper half.
  std::vector<Point> points;
  // Counting to 60 inclusive gives 61 points, 5 points apart, so the line touches both edges of
  // the pane. The height swings 25 either side of y = 120, staying between 95 and 145, above the
  // pane's middle at 155.
  for (int i = 0; i <= 60; ++i) {
    float x = pane.minX() + pane.width() * static_cast<float>(i) / 60;
    float y = pane.minY() + 40 + 25 * std::sin(static_cast<float>(i) / 8);
    points.push_back({x, y});
  }
  ctx.saveState();
  ctx.setStrokeColor(kShadeTop);
  ctx.setLineWidth(1.5f);
  ctx.addLines(points);
  ctx.strokePath();
  ctx.restoreState();

  // The area under it, shaded by a gradient inside the clipped path.
  ctx.saveState();
  // The outline starts at the pane's bottom left, follows the price line and comes down at the
  // bottom right, so closing it runs along the bottom edge.
  ctx.moveTo(points.front().x, pane.maxY());
  for (const auto& p : points) ctx.lineTo(p.x, p.y);
  ctx.lineTo(points.back().x, pane.maxY());
  ctx.closePath();
  // From here drawing is confined to the area under the line, until restoreState lifts the clip;
  // without that the grid line and labels would be cut off too.
  ctx.clip();
  Gradient g({kShadeTop, Color::white()});
  // The gradient spans the whole pane rather than starting at the price line, so the shade depends
  // on height alone. At y = 120 it is already 40 / 150, about 27 per cent, of the way to white.
  ctx.drawLinearGradient(g, {0, pane.minY()}, {0, pane.maxY()}, kGradientExtendBeforeStart | kGradientExtendAfterEnd);
  ctx.restoreState();

  // A dashed grid line over the shading.
  ctx.saveState();
  ctx.setStrokeColor(Color::rgb255(215, 215, 215));
  ctx.setLineDash(0, {2, 2});
  ctx.moveTo(pane.minX(), pane.midY());
  ctx.lineTo(pane.maxX(), pane.midY());
  ctx.strokePath();
  ctx.restoreState();

  Font font = Font::boldSystemFont(9);
  ctx.setFillColor(Color::red());
  ctx.drawText("10.20", {pane.minX() + 1, pane.minY() + 1}, font);
  ctx.setFillColor(Color::gray());
  ctx.drawText("9:30", {pane.minX() + 1, pane.maxY() + 2}, font);
  // Text is placed by its left edge, so the width is measured first to make the label end 1 point
  // inside the pane's right edge.
  Size s = measureText("15:00", font);
  ctx.drawText("15:00", {pane.maxX() - 1 - s.width, pane.maxY() + 2}, font);
}

void drawCandles(GraphicsContext& ctx) {
  const Rect& box = kCandleBox;
  for (int i = 0; i < 10; ++i) {
    float x = 25 + 30 * static_cast<float>(i);
    bool rising = i % 2 == 0;
    Color c = rising ? Color::rgb255(255, 0, 0) : Color::rgb255(42, 164, 89);
    // The remainder scatters the bodies without random numbers, so each run draws the same
    // picture. Candle 2 gets 14 and candle 3 gets 21 % 20 = 1. The offset peaks at 16, so the
    // 30-point bodies stay within the box.
    float top = box.minY() + 15 + static_cast<float>((i * 7) % 20);
    float bottom = top + 30;
    ctx.saveState();
    ctx.setColor(c);
    ctx.fillRect({x - 10, top, 20, bottom - top});
    ctx.moveTo(x, box.minY() + 2);
    ctx.lineTo(x, box.maxY() - 2);
    ctx.strokePath();
    ctx.restoreState();
  }
}

void drawShapes(GraphicsContext& ctx) {
  constexpr float pi = std::numbers::pi_v<float>;
  ctx.saveState();
  // A pie slice pointing left, as the chart's high/low marks draw it.
  ctx.setFillColor(Color::black());
  // Starting at the centre makes this a slice; without it the closed arc would be only a sliver at
  // the rim. The two angles lie 9 degrees either side of 180, which is due left.
  ctx.moveTo(60, 440);
  ctx.addArc(60, 440, 10, 189 * pi / 180, 171 * pi / 180, true);
  ctx.closePath();
  ctx.fillPath();
  // A circled plus.
  ctx.setStrokeColor(Color::orange());
  ctx.addArc(100, 440, 10, 0, 2 * pi, false);
  ctx.strokePath();
  ctx.moveTo(93, 440);
  ctx.lineTo(107, 440);
  ctx.moveTo(100, 433);
  ctx.lineTo(100, 447);
  ctx.strokePath();
  // A capsule from tangent arcs, filled and outlined.
  ctx.setFillColor(Color::purple().withAlpha(0.7f));
  ctx.setStrokeColor(Color::darkGray());
  ctx.setLineWidth(2);
  // The capsule fills x = 130 to 200 and y = 430 to 450. Its radius of 10 is half the height, so
  // the ends are half circles. Each arc call names a corner of that box and then the point to head
  // for, and depends on where the previous step stopped, so the steps cannot be reordered.
  ctx.moveTo(130, 440);
  ctx.addArcToPoint(130, 430, 140, 430, 10);
  ctx.lineTo(190, 430);
  ctx.addArcToPoint(200, 430, 200, 440, 10);
  ctx.addArcToPoint(200, 450, 190, 450, 10);
  ctx.lineTo(140, 450);
  ctx.addArcToPoint(130, 450, 130, 440, 10);
  ctx.closePath();
  ctx.fillStrokePath();
  ctx.restoreState();
}

void drawTexts(GraphicsContext& ctx) {
  ctx.setFillColor(Color::black());
  ctx.drawText(kTitle, kTitleAt, Font::boldSystemFont(18));
  ctx.setFillColor(Color::darkGray());
  ctx.drawText("分时 五日 日K 周K 月K — the time line, five days and K-lines of one stock, wrapped by word.",
               kParagraphBox, Font::systemFont(12), LineBreakMode::WordWrap, TextAlignment::Left);
  ctx.setFillColor(Color::rgb255(0x41, 0x5F, 0x9B));
  ctx.drawText("涨幅 +2.00％ truncated at the tail of a long line", {10, 415}, 190, Font::systemFont(11),
               LineBreakMode::TruncateTail);
}

void drawImages(GraphicsContext& ctx) {
  // Through the PNG codec and back, so the demo shows decoded pixels.
  ImagePtr image = Image::decode(quadrantImage()->pngData());
  // The 40-pixel image fills 80 points, so each quarter covers 40 and the four colours meet at
  // (270, 380).
  ctx.drawImage(image, kImageRect);
  // A stretchable image keeps its rounded caps when drawn wider.
  ImagePtr bubble;
  {
    ImageContext bubbleCtx({21, 21}, false, 2);
    bubbleCtx.setFillColor(Color::rgb255(0x0F, 0x85, 0xCC));
    bubbleCtx.addRoundedRect({0, 0, 21, 21}, 8);
    bubbleCtx.fillPath();
    // Caps of 10 at the left and top leave one point in the middle of 21 to stretch, and 10 on the
    // far sides. The corner radius of 8 fits inside the caps, so the corners keep their shape at
    // 80 x 30.
    bubble = bubbleCtx.image()->stretchable(10, 10);
  }
  ctx.drawImage(bubble, {230, 430, 80, 30});
}

}  // namespace

void drawScene(GraphicsContext& ctx) {
  ctx.saveState();
  ctx.setFillColor(Color::white());
  ctx.fillRect({Point{}, kSceneSize});
  ctx.restoreState();
  drawLines(ctx);
  drawChart(ctx);
  drawCandles(ctx);
  drawShapes(ctx);
  drawTexts(ctx);
  drawImages(ctx);
}

}  // namespace pf::demo
