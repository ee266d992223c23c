#pragma once

#include "platform/ui/Control.h"

namespace pf {

// A row of dots, one per page, the current one brighter. A tap on the
// right of the current dot goes one page on, on its left one page back,
// and sends ValueChanged; setCurrentPage sends nothing.
class PageControl : public Control {
 public:
  static constexpr float kDotSize = 7;
  static constexpr float kDotSpacing = 9;

  explicit PageControl(const Rect& frame = {});

  int numberOfPages() const { return pages_; }
  void setNumberOfPages(int pages);
  int currentPage() const { return current_; }
  void setCurrentPage(int page);
  bool hidesForSinglePage() const { return hidesForSingle_; }
  void setHidesForSinglePage(bool hides);
  void setPageIndicatorTintColor(const Color& color);
  void setCurrentPageIndicatorTintColor(const Color& color);

  Size sizeForNumberOfPages(int pages) const;
  Size sizeThatFits(Size) const override { return sizeForNumberOfPages(pages_); }
  void drawRect(GraphicsContext& ctx, const Rect& dirty) override;

 protected:
  void endTracking(Point p, bool inside) override;

 private:
  void updateHidden();

  int pages_ = 0;
  int current_ = 0;
  bool hidesForSingle_ = false;
  Color dot_ = Color::white(1, 0.35f);
  Color currentDot_ = Color::white();
};

}  // namespace pf
