#pragma once

#include <memory>
#include <vector>

#include "platform/ui/ScrollView.h"

namespace pf {

// One entry of a LinearLayoutView: a view with the room kept around it and
// its place across the stacking direction.
struct LinearLayoutItem {
  enum class HorizontalAlignment { Left, Center, Right };
  enum class VerticalAlignment { Top, Center, Bottom };
  // Normal keeps the view's size; Stretch gives it the whole width of a
  // vertical layout (the whole height of a horizontal one) less padding.
  enum class FillMode { Normal, Stretch };

  std::shared_ptr<View> view;
  EdgeInsets padding;
  HorizontalAlignment horizontalAlignment = HorizontalAlignment::Left;
  VerticalAlignment verticalAlignment = VerticalAlignment::Top;
  FillMode fillMode = FillMode::Normal;

  static LinearLayoutItem with(std::shared_ptr<View> view, EdgeInsets padding = {}) {
    LinearLayoutItem item;
    item.view = std::move(view);
    item.padding = padding;
    return item;
  }
};

// The ready-made linear layout view: a scroll view whose items stand one
// after another, down the view (vertical, the default) or across it, in
// item order.
//
// Placing (in the layout pass, so an item whose view changes size moves
// its followers in the same turn): along the stacking direction each item
// takes its padding before, its view's size, then its padding after.
// Across it, a vertical layout puts a view at padding.left (Left), centred
// and then moved by padding.left − padding.right (Center), or padding.right
// from the right edge (Right); a horizontal layout does the same with top
// and bottom. Hidden views keep their place.
//
// layoutOffset() is the stacked length of all items. With
// autoAdjustContentSize (on by default) the content size takes that length
// along the stacking direction and the bounds size across it; with
// autoAdjustFrameSize (off by default) the view's own frame takes it.
//
// Items own their views as subviews: adding an item adds its view,
// removing it removes the view, and a view taken out of the layout by
// other means leaves its item too.
class LinearLayoutView : public ScrollView {
 public:
  enum class Orientation { Vertical, Horizontal };

  explicit LinearLayoutView(const Rect& frame = {}, Orientation orientation = Orientation::Vertical);

  Orientation orientation() const { return orientation_; }
  void setOrientation(Orientation orientation);
  bool autoAdjustContentSize() const { return adjustContent_; }
  void setAutoAdjustContentSize(bool adjust);
  bool autoAdjustFrameSize() const { return adjustFrame_; }
  void setAutoAdjustFrameSize(bool adjust);

  const std::vector<LinearLayoutItem>& items() const { return items_; }
  // An item without a view, or with a view that is an item already, is
  // ignored.
  void addItem(LinearLayoutItem item);
  // At `index` (the end when beyond it).
  void insertItem(LinearLayoutItem item, size_t index);
  void removeItem(const View* view);
  void removeAllItems();

  // The stacked length of the items with their padding.
  float layoutOffset() const;

  void layoutSubviews() override;
  void willRemoveSubview(View* subview) override;

 private:
  std::vector<LinearLayoutItem> items_;
  Orientation orientation_;
  bool adjustContent_ = true;
  bool adjustFrame_ = false;
  bool removing_ = false;
};

}  // namespace pf
