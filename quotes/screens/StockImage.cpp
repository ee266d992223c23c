/*
 * Draws small icons in code as one-point strokes and hands them back as images. The buy and sell
 * icons pass fixed point lists to strokes, while the add and delete icons share circled and differ
 * only in whether the upright bar is drawn. No image is cached, so each call draws afresh.
 */
#include "quotes/screens/StockImage.h"

#include <mutex>
#include <numbers>
#include <vector>

#include "platform/ui/ImageContext.h"

namespace {

using Lines = std::vector<std::vector<pf::Point>>;

// Each entry a polyline (two points: a line), stroked 1 point wide.
pf::ImagePtr strokes(pf::Size size, const pf::Color& color, const Lines& lines) {
  pf::ImageContext ctx(size);
  ctx.setStrokeColor(color);
  ctx.setLineWidth(1);
  for (const auto& line : lines) {
    ctx.beginPath();
    ctx.addLines(line);
    ctx.strokePath();
  }
  return ctx.takeImage();
}

pf::ImagePtr circled(const pf::Color& color, float radius, bool plus) {
  // Written as a negated test so that NaN is refused along with zero and negative radii; the
  // caller then gets null.
  if (!(radius > 0)) return nullptr;
  // The extra point makes room for the stroke, which reaches half a point beyond the radius:
  // radius 10 gives side 21 and centre 10.5, so the outer edge touches 0 and 21.
  const float side = 2 * radius + 1;
  const float m = side / 2;
  pf::ImageContext ctx({side, side});
  ctx.setStrokeColor(color);
  ctx.setLineWidth(1);
  ctx.beginPath();
  ctx.addArc(m, m, radius, 0, 2 * std::numbers::pi_v<float>, false);
  ctx.strokePath();
  ctx.beginPath();
  ctx.moveTo(m + radius - 3, m);
  ctx.lineTo(m - radius + 3, m);
  if (plus) {
    ctx.moveTo(m, m + radius - 3);
    ctx.lineTo(m, m - radius + 3);
  }
  ctx.strokePath();
  return ctx.takeImage();
}

}  // namespace

std::shared_ptr<StockImage> StockImage::instance() {
  static std::once_flag once;
  static std::shared_ptr<StockImage> shared;
  std::call_once(once, [] { shared = std::make_shared<StockImage>(); });
  return shared;
}

pf::ImagePtr StockImage::buyImage() const {
  return strokes({22, 22}, pf::Color::white(),
                 {{{7, 5}, {17, 5}, {17, 20}, {2, 20}, {2, 10}}, {{1, 4}, {12, 15}}, {{12, 9}, {12, 15}, {6, 15}}});
}

pf::ImagePtr StockImage::sellImage() const {
  return strokes({22, 22}, pf::Color::white(),
                 {{{14, 4}, {4, 4}, {4, 19}, {19, 19}, {19, 9}}, {{10, 13}, {21, 1}}, {{15, 1}, {21, 1}, {21, 7}}});
}

pf::ImagePtr StockImage::addImage(const pf::Color& color, float radius) const { return circled(color, radius, true); }

pf::ImagePtr StockImage::deleteImage(const pf::Color& color, float radius) const {
  return circled(color, radius, false);
}
