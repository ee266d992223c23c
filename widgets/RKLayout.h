#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/View.h"

// A view that arranges its direct subviews, in the order they were added,
// as a row (mode 0, and any unknown mode), a column (1) or a grid (2), with
// a spacing before the first and after each subview and the whole block
// aligned inside its frame. Rows and columns move their subviews without
// resizing them and set unrounded frames; the grid places each subview in
// a cell of the largest subview's size at rounded positions. The
// arrangement happens in the layout pass.
class RKLayout : public pf::View {
 public:
  explicit RKLayout(const pf::Rect& frame = {});
  RKLayout(const pf::Rect& frame, float spacing);
  RKLayout(const pf::Rect& frame, int32_t mode, float spacing = 0);

  int32_t layoutMode() const { return layoutMode_; }
  void setLayoutMode(int32_t mode);
  // 0 fixed spacing; 1 spacing worked out from the free room; another
  // value keeps the fixed spacing but takes the frame's extent as the
  // content's along a row or column.
  int32_t spacingMode() const { return spacingMode_; }
  void setSpacingMode(int32_t mode);
  // 0 left, 1 right, 2 centre.
  int32_t horizontalAlign() const { return horizontalAlign_; }
  void setHorizontalAlign(int32_t align);
  // 0 top, 1 bottom, 2 centre.
  int32_t verticalAlign() const { return verticalAlign_; }
  void setVerticalAlign(int32_t align);
  float spacing() const { return spacing_; }
  // Takes effect at the next layout pass.
  void setSpacing(float spacing) { spacing_ = spacing; }

  pf::Size contentSize() const;
  pf::Size contentSizeHorizontal() const;
  pf::Size contentSizeVertical() const;
  pf::Size contentSizeGrid() const;
  float horizontalAlignMargin() const;
  float verticalAlignMargin() const;
  float gridAutoSpacing() const;
  uint32_t gridNumberOfColumns() const;

  void layoutSubviews() override;
  void layoutSubviewsHorizontal();
  void layoutSubviewsVertical();
  void layoutSubviewsGrid();

  // Placing single views; only positions change, rounded to pixels.
  static void positionViewRightOf(pf::View& view, const pf::View* other, float spacing = 0);
  static void positionViewLeftOf(pf::View& view, const pf::View* other, float spacing = 0);
  static void positionViewAbove(pf::View& view, const pf::View* other, float spacing = 0);
  static void positionViewBellow(pf::View& view, const pf::View* other, float spacing = 0);
  // Aligned inside the rectangle (0 start, 2 centre, another value end),
  // moved once.
  static void placeView(pf::View& view, const pf::Rect& frame, int32_t horizontalAlign, int32_t verticalAlign);
  static void centerView(pf::View& view, const pf::Rect& frame);

 private:
  float gridSpacing() const;

  int32_t layoutMode_ = 0;
  int32_t spacingMode_ = 0;
  int32_t horizontalAlign_ = 0;
  int32_t verticalAlign_ = 0;
  float spacing_ = 0;
};
