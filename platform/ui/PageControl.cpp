/*
 * Draws a centred row of page dots and turns a finished touch into a step of one page. Drawing and
 * touch handling place the row from the same width, so a tap is judged against the dot the user
 * sees.
 */
#include "platform/ui/PageControl.h"

#include <algorithm>

namespace pf {

PageControl::PageControl(const Rect& frame) : Control(frame) { setOpaque(false); }

void PageControl::updateHidden() { setHidden(hidesForSingle_ && pages_ <= 1); }

void PageControl::setNumberOfPages(int pages) {
  pages_ = std::max(0, pages);
  // Fewer pages can leave the old page past the end: page 4 becomes 2 when the count drops to 3,
  // and 0 when there are none.
  current_ = std::clamp(current_, 0, std::max(0, pages_ - 1));
  updateHidden();
  setNeedsDisplay();
}

void PageControl::setCurrentPage(int page) {
  current_ = std::clamp(page, 0, std::max(0, pages_ - 1));
  setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool hides) {
  hidesForSingle_ = hides;
  updateHidden();
}

void PageControl::setPageIndicatorTintColor(const Color& color) {
  dot_ = color;
  setNeedsDisplay();
}

void PageControl::setCurrentPageIndicatorTintColor(const Color& color) {
  currentDot_ = color;
  setNeedsDisplay();
}

Size PageControl::sizeForNumberOfPages(int pages) const {
  pages = std::max(0, pages);
  return {pages * kDotSize + std::max(0, pages - 1) * kDotSpacing, 37};
}

void PageControl::endTracking(Point p, bool inside) {
  if (!inside || pages_ <= 1) return;
  const Rect b = bounds();
  float width = sizeForNumberOfPages(pages_).width;
  float x0 = b.midX() - width / 2;
  // Two pages in a view 320 wide make a row of 2 * 7 + 9 = 23 that starts at 148.5, so the first
  // dot's centre is at 152.
  float currentX = x0 + static_cast<float>(current_) * (kDotSize + kDotSpacing) + kDotSize / 2;
  int next = std::clamp(current_ + (p.x > currentX ? 1 : -1), 0, pages_ - 1);
  // At either end the clamp gives the same page back, and no event is sent.
  if (next == current_) return;
  current_ = next;
  setNeedsDisplay();
  sendActionsForControlEvents(ValueChanged);
}

void PageControl::drawRect(GraphicsContext& ctx, const Rect&) {
  if (pages_ <= 0) return;
  const Rect b = bounds();
  float x = b.midX() - sizeForNumberOfPages(pages_).width / 2;
  for (int i = 0; i < pages_; ++i, x += kDotSize + kDotSpacing) {
    ctx.setFillColor(i == current_ ? currentDot_ : dot_);
    ctx.fillEllipseInRect({x, b.midY() - kDotSize / 2, kDotSize, kDotSize});
  }
}

}  // namespace pf
