/*
 * Measures a block of subviews, turns the room left in the frame into a margin and sets the
 * subviews' positions from there. layoutSubviews picks the arrangement; the chosen method asks the
 * margin methods, which call contentSize, which reads the subviews' present sizes. Row and column
 * write frames directly, while the grid hands placeView a cell per view, which moves the view
 * through one frame adjustment.
 */
#include "widgets/RKLayout.h"

#include <algorithm>
#include <cmath>

#include "widgets/UIViewRKLayoutUtil.h"

using Util = UIViewRKLayoutUtil;

RKLayout::RKLayout(const pf::Rect& frame) : pf::View(frame) {}

RKLayout::RKLayout(const pf::Rect& frame, float spacing) : pf::View(frame), spacing_(spacing) {}

// The type of a lone number after the frame picks the constructor: an int is a mode, a float a
// spacing.
RKLayout::RKLayout(const pf::Rect& frame, int32_t mode, float spacing) : RKLayout(frame, spacing) {
  setLayoutMode(mode);
}

void RKLayout::setLayoutMode(int32_t mode) {
  layoutMode_ = mode;
  setNeedsLayout();
}

void RKLayout::setSpacingMode(int32_t mode) {
  spacingMode_ = mode;
  setNeedsLayout();
}

void RKLayout::setHorizontalAlign(int32_t align) {
  horizontalAlign_ = align;
  setNeedsLayout();
}

void RKLayout::setVerticalAlign(int32_t align) {
  verticalAlign_ = align;
  setNeedsLayout();
}

// Takes a mode other than 1 and 2 as a row, as layoutSubviews does; the two must agree, or the
// margins would belong to another arrangement.
pf::Size RKLayout::contentSize() const {
  if (layoutMode_ == 2) return contentSizeGrid();
  if (layoutMode_ == 1) return contentSizeVertical();
  return contentSizeHorizontal();
}

pf::Size RKLayout::contentSizeHorizontal() const {
  float width = spacing_;
  for (auto& v : subviews()) width += v->frame().width() + spacing_;
  // A spacing mode other than 0 replaces the sum by the frame's width, which leaves no room for a
  // horizontal margin.
  if (spacingMode_ != 0) width = frame().width();
  return {width, Util::maxSubviewHeight(*this)};
}

pf::Size RKLayout::contentSizeVertical() const {
  float height = spacing_;
  for (auto& v : subviews()) height += v->frame().height() + spacing_;
  if (spacingMode_ != 0) height = frame().height();
  return {Util::maxSubviewWidth(*this), height};
}

float RKLayout::gridSpacing() const { return spacingMode_ == 1 ? gridAutoSpacing() : spacing_; }

// The grid's rows: a view that is not the first of its row starts a new
// row when its cell would pass the frame's width.
pf::Size RKLayout::contentSizeGrid() const {
  const float s = gridSpacing();
  const float maxW = Util::maxSubviewWidth(*this), maxH = Util::maxSubviewHeight(*this);
  const float W = frame().width();
  // The height counts a spacing above each row and none below the last: three rows of 20 with
  // spacing 5 give 3 × 25 = 75.
  float width = 0, height = s + maxH, extent = s;
  int inRow = 0;
  for (size_t i = 0; i < subviews().size(); ++i) {
    if (inRow > 0 && extent + maxW + s > W) {
      inRow = 0;
      extent = s;
      height += s + maxH;
    }
    ++inRow;
    extent += maxW + s;
    width = std::max(width, extent);
  }
  return {width, height};
}

// Repeats the wrapping of contentSizeGrid and returns the fullest row's count. Both loops must
// wrap alike, since the margins come from one and the cell indices from the other. The first view
// of a row is taken however wide it is, so 0 means no subviews.
uint32_t RKLayout::gridNumberOfColumns() const {
  const float s = gridSpacing();
  const float maxW = Util::maxSubviewWidth(*this);
  const float W = frame().width();
  float extent = s;
  uint32_t inRow = 0, most = 0;
  for (size_t i = 0; i < subviews().size(); ++i) {
    if (inRow > 0 && extent + maxW + s > W) {
      inRow = 0;
      extent = s;
    }
    ++inRow;
    extent += maxW + s;
    most = std::max(most, inRow);
  }
  return most;
}

// Supposes round(√n) rows of square cells, 3 for 7 views, and divides the height they leave by n +
// 1, which is never zero. The result is negative when those cells are higher than the frame.
float RKLayout::gridAutoSpacing() const {
  const float n = static_cast<float>(subviews().size());
  const float m = std::round(std::sqrt(n));
  const float cell = std::max(Util::maxSubviewWidth(*this), Util::maxSubviewHeight(*this));
  return (frame().height() - m * cell) / (n + 1);
}

float RKLayout::horizontalAlignMargin() const {
  if (layoutMode_ == 0 && spacingMode_ == 1) return 0;
  // In a frame 200 wide, content 85 wide leaves 115: aligned right the margin is 115, centred
  // 57.5. The clamp below makes content wider than the frame start at its spacing instead of
  // moving out to the left.
  const float room = frame().width() - contentSize().width;
  float margin = 0;
  if (horizontalAlign_ == 1) margin = room;
  if (horizontalAlign_ == 2) margin = room / 2;
  return std::max(0.0f, margin);
}

float RKLayout::verticalAlignMargin() const {
  // Automatic spacing has already shared out the height of a column, so nothing is left to align.
  if (layoutMode_ == 1 && spacingMode_ == 1) return 0;
  const float room = frame().height() - contentSize().height;
  float margin = 0;
  if (verticalAlign_ == 1) margin = room;
  if (verticalAlign_ == 2) margin = room / 2;
  return std::max(0.0f, margin);
}

void RKLayout::layoutSubviews() {
  if (layoutMode_ == 2) {
    layoutSubviewsGrid();
  } else if (layoutMode_ == 1) {
    layoutSubviewsVertical();
  } else {
    layoutSubviewsHorizontal();
  }
}

void RKLayout::layoutSubviewsHorizontal() {
  const float mx = horizontalAlignMargin(), my = verticalAlignMargin();
  const float n = static_cast<float>(subviews().size());
  float s = spacing_;
  // Two views 20 wide in 100 get (100 - 40) / 3 = 20 before, between and after them. Views too
  // wide together make s negative and overlap.
  if (spacingMode_ == 1) s = (frame().width() - Util::sumOfSubviewWidths(*this)) / (n + 1);
  const float rowHeight = Util::maxSubviewHeight(*this);
  float x = mx + s;
  for (auto& v : subviews()) {
    const pf::Rect f = v->frame();
    float y = my;
    // The margin placed a block as high as the tallest view; this places a shorter view inside it,
    // 10 lower for a height of 20 in a row of 40.
    if (verticalAlign_ == 2) y = my + (rowHeight - f.height()) / 2;
    if (verticalAlign_ == 1) y = my + (rowHeight - f.height());
    v->setFrame(pf::Rect{x, y, f.width(), f.height()});
    x += s + f.width();
  }
}

void RKLayout::layoutSubviewsVertical() {
  const float mx = horizontalAlignMargin(), my = verticalAlignMargin();
  const float n = static_cast<float>(subviews().size());
  float s = spacing_;
  if (spacingMode_ == 1) s = (frame().height() - Util::sumOfSubviewHeights(*this)) / (n + 1);
  const float columnWidth = Util::maxSubviewWidth(*this);
  float y = my + s;
  for (auto& v : subviews()) {
    const pf::Rect f = v->frame();
    float x = mx;
    if (horizontalAlign_ == 2) x = mx + (columnWidth - f.width()) / 2;
    if (horizontalAlign_ == 1) x = mx + (columnWidth - f.width());
    v->setFrame(pf::Rect{x, y, f.width(), f.height()});
    y += s + f.height();
  }
}

void RKLayout::layoutSubviewsGrid() {
  // No subviews: no columns, and nothing to divide by.
  const size_t n = subviews().size();
  const uint32_t columns = gridNumberOfColumns();
  if (n == 0 || columns == 0) return;
  const float mx = horizontalAlignMargin(), my = verticalAlignMargin();
  const float maxW = Util::maxSubviewWidth(*this), maxH = Util::maxSubviewHeight(*this);
  const float s = gridSpacing();
  // Rounded up for a partly filled last row: 7 views in 3 columns take 3 rows.
  const size_t rows = static_cast<size_t>(std::lround(std::ceil(static_cast<float>(n) / static_cast<float>(columns))));
  // A copy: placing a view does not change the list, but stays safe if a
  // frame hook does.
  const auto views = subviews();
  for (size_t i = 0; i < rows; ++i) {
    for (size_t j = 0; j < columns; ++j) {
      const size_t index = i * columns + j;
      if (index >= n) return;
      const float fi = static_cast<float>(i), fj = static_cast<float>(j);
      // With spacing 5 and cells 30 wide, column 2 starts at mx + 5 × 3 + 30 × 2 = mx + 75.
      pf::Rect cell{mx + s * (fj + 1) + maxW * fj, my + s * (fi + 1) + maxH * fi, maxW, maxH};
      placeView(*views[index], cell, horizontalAlign_, verticalAlign_);
    }
  }
}

void RKLayout::positionViewRightOf(pf::View& view, const pf::View* other, float spacing) {
  Util::setFrameX(view, other ? Util::frameX(other) + Util::frameWidth(other) + spacing : spacing);
}

// Without a reference view the spacing is ignored and the view ends at 0.
void RKLayout::positionViewLeftOf(pf::View& view, const pf::View* other, float spacing) {
  Util::setFrameX(view, other ? Util::frameX(other) - spacing - Util::frameWidth(&view) : -Util::frameWidth(&view));
}

void RKLayout::positionViewAbove(pf::View& view, const pf::View* other, float spacing) {
  Util::setFrameY(view, other ? Util::frameY(other) - spacing - Util::frameHeight(&view) : -Util::frameHeight(&view));
}

void RKLayout::positionViewBellow(pf::View& view, const pf::View* other, float spacing) {
  Util::setFrameY(view, other ? Util::frameY(other) + Util::frameHeight(other) + spacing : spacing);
}

void RKLayout::placeView(pf::View& view, const pf::Rect& frame, int32_t horizontalAlign, int32_t verticalAlign) {
  // Until the commit the setters change the pending frame and the getters still read the view, so
  // both axes reach it as one change. A return between begin and commit would leave the adjustment
  // open.
  Util::beginFrameAdjust(view);
  float x = frame.x();
  if (horizontalAlign == 2) {
    x += (frame.width() - Util::frameWidth(&view)) / 2;
  } else if (horizontalAlign != 0) {
    x += frame.width() - Util::frameWidth(&view);
  }
  Util::setFrameX(view, x);
  float y = frame.y();
  if (verticalAlign == 2) {
    y += (frame.height() - Util::frameHeight(&view)) / 2;
  } else if (verticalAlign != 0) {
    y += frame.height() - Util::frameHeight(&view);
  }
  Util::setFrameY(view, y);
  Util::commitFrameAdjust(view);
}

void RKLayout::centerView(pf::View& view, const pf::Rect& frame) { placeView(view, frame, 2, 2); }
