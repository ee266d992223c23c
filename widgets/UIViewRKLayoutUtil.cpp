/*
 * Reads and writes single frame components and measures the frames of direct subviews. Each setter
 * goes through setComponent, which rounds the value and rebuilds the whole frame around it.
 * beginFrameAdjust copies a view's frame into the shared manager, the setters then change that
 * copy, and commitFrameAdjust writes it to the view. The pending frame is not tied to a view, so
 * between begin and commit a setter called for another view changes the same pending frame.
 */
#include "widgets/UIViewRKLayoutUtil.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Screen.h"
#include "widgets/RKFrameAdjustBlockManager.h"

namespace {

RKFrameAdjustBlockManager& manager() { return RKFrameAdjustBlockManager::sharedRKFrameAdjustBlockManager(); }

// One component replaced: in the pending frame when an adjustment is open,
// else in the view's frame at once.
void setComponent(pf::View& view, int component, float value) {
  // Only the new value is rounded; the other three components keep their values, fractions
  // included.
  value = UIViewRKLayoutUtil::roundToPixel(value);
  auto& m = manager();
  pf::Rect f = m.insideFrameAdjustBlock() ? m.frame() : view.frame();
  float x = f.x(), y = f.y(), w = f.width(), h = f.height();
  switch (component) {
    case 0:
      x = value;
      break;
    case 1:
      y = value;
      break;
    case 2:
      w = value;
      break;
    default:
      h = value;
      break;
  }
  if (m.insideFrameAdjustBlock()) {
    m.setFrame(pf::Rect{x, y, w, h});
  } else {
    view.setFrame(pf::Rect{x, y, w, h});
  }
}

}  // namespace

float UIViewRKLayoutUtil::frameX(const pf::View* view) { return view ? view->frame().x() : 0; }
float UIViewRKLayoutUtil::frameY(const pf::View* view) { return view ? view->frame().y() : 0; }
float UIViewRKLayoutUtil::frameWidth(const pf::View* view) { return view ? view->frame().width() : 0; }
float UIViewRKLayoutUtil::frameHeight(const pf::View* view) { return view ? view->frame().height() : 0; }

void UIViewRKLayoutUtil::setFrameX(pf::View& view, float value) { setComponent(view, 0, value); }
void UIViewRKLayoutUtil::setFrameY(pf::View& view, float value) { setComponent(view, 1, value); }
void UIViewRKLayoutUtil::setFrameWidth(pf::View& view, float value) { setComponent(view, 2, value); }
void UIViewRKLayoutUtil::setFrameHeight(pf::View& view, float value) { setComponent(view, 3, value); }

void UIViewRKLayoutUtil::beginFrameAdjust(const pf::View& view) {
  // Adjustments do not nest: a second begin replaces the pending frame and drops changes not yet
  // committed.
  manager().setInsideFrameAdjustBlock(true);
  manager().setFrame(view.frame());
}

void UIViewRKLayoutUtil::commitFrameAdjust(pf::View& view) {
  // However many setters ran, the view gets one setFrame call. Without a begin before it, the view
  // would take whatever frame the manager holds.
  view.setFrame(manager().frame());
  manager().setInsideFrameAdjustBlock(false);
}

float UIViewRKLayoutUtil::sumOfSubviewWidths(const pf::View& view) {
  float sum = 0;
  // Positions play no part: widths of 30 and 50 give 80 whether the subviews overlap or lie apart.
  for (auto& v : view.subviews()) sum += v->frame().width();
  return sum;
}

float UIViewRKLayoutUtil::sumOfSubviewHeights(const pf::View& view) {
  float sum = 0;
  for (auto& v : view.subviews()) sum += v->frame().height();
  return sum;
}

float UIViewRKLayoutUtil::maxSubviewWidth(const pf::View& view) {
  // Starting from 0 makes 0 the answer for a view without subviews.
  float most = 0;
  for (auto& v : view.subviews()) most = std::max(most, v->frame().width());
  return most;
}

float UIViewRKLayoutUtil::maxSubviewHeight(const pf::View& view) {
  float most = 0;
  for (auto& v : view.subviews()) most = std::max(most, v->frame().height());
  return most;
}

float UIViewRKLayoutUtil::roundToPixel(float value) {
  // At scale 2, 10.3 doubles to 20.6, rounds to 21 and gives 10.5; at other scales it gives 10.
  if (retinaDisplay()) return std::round(value * 2) / 2;
  return std::round(value);
}

bool UIViewRKLayoutUtil::retinaDisplay() { return pf::Screen::scale() == 2.0f; }
