/*
 * Strokes the whole grid as one path, so colour and width are set once; the last lines lie at y =
 * 180 and x = 630.
 */
#include "widgets/ScrollViewWithLine.h"

void ScrollViewWithLine::drawRect(pf::GraphicsContext& ctx, const pf::Rect&) {
  ctx.setStrokeColor({0.4f, 0.7f, 1.0f, 1});
  ctx.setLineWidth(0.5f);
  ctx.beginPath();
  for (int row = 0; row < 5; ++row) {
    const float y = 45.0f * static_cast<float>(row);
    ctx.moveTo(0, y);
    ctx.lineTo(640, y);
  }
  for (int col = 0; col < 15; ++col) {
    const float x = 45.0f * static_cast<float>(col);
    ctx.moveTo(x, 0);
    ctx.lineTo(x, 216);
  }
  ctx.strokePath();
}
