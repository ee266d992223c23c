/*
 * Stacks its items' views one after another, down or across, inside a scroll view. The item list
 * sets the order and the padding, and is kept in step with the subviews: inserting and removing
 * change both, and willRemoveSubview catches views that leave by another route. Changes only ask
 * for a layout; layoutSubviews then places the views in one pass and, if told to, fits the content
 * size or the frame to the total length.
 */
#include "platform/ui/LinearLayoutView.h"

#include <algorithm>

namespace pf {

LinearLayoutView::LinearLayoutView(const Rect& frame, Orientation orientation)
    : ScrollView(frame), orientation_(orientation) {}

void LinearLayoutView::setOrientation(Orientation orientation) {
  orientation_ = orientation;
  setNeedsLayout();
}

void LinearLayoutView::setAutoAdjustContentSize(bool adjust) {
  adjustContent_ = adjust;
  setNeedsLayout();
}

void LinearLayoutView::setAutoAdjustFrameSize(bool adjust) {
  adjustFrame_ = adjust;
  setNeedsLayout();
}

void LinearLayoutView::addItem(LinearLayoutItem item) { insertItem(std::move(item), items_.size()); }

void LinearLayoutView::insertItem(LinearLayoutItem item, size_t index) {
  // An item without a view, or with a view that is already listed, is ignored; the existing entry
  // keeps its place and settings.
  if (!item.view) return;
  for (auto& it : items_) {
    if (it.view == item.view) return;
  }
  // Copied first, because the item is moved into the list before its view is added.
  auto view = item.view;
  // An index past the end appends.
  index = std::min(index, items_.size());
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
  addSubview(view);
  setNeedsLayout();
}

void LinearLayoutView::removeItem(const View* view) {
  auto it = std::find_if(items_.begin(), items_.end(), [&](const LinearLayoutItem& i) { return i.view.get() == view; });
  if (it == items_.end()) return;
  auto keep = it->view;  // alive until it has left the tree
  items_.erase(it);
  // Tells willRemoveSubview that the list is already up to date, so it neither searches it nor
  // asks for another layout.
  removing_ = true;
  keep->removeFromSuperview();
  removing_ = false;
  setNeedsLayout();
}

void LinearLayoutView::removeAllItems() {
  // The local list keeps the views alive while they leave the tree, and the loop walks it rather
  // than the member.
  auto items = std::move(items_);
  items_.clear();
  removing_ = true;
  for (auto& item : items) item.view->removeFromSuperview();
  removing_ = false;
  setNeedsLayout();
}

// Covers a view taken out directly, for instance by its own removeFromSuperview, whose item would
// otherwise stay in the list and still be laid out.
void LinearLayoutView::willRemoveSubview(View* subview) {
  ScrollView::willRemoveSubview(subview);
  if (removing_) return;
  auto it =
      std::find_if(items_.begin(), items_.end(), [&](const LinearLayoutItem& i) { return i.view.get() == subview; });
  if (it != items_.end()) {
    items_.erase(it);
    setNeedsLayout();
  }
}

// Adds up the items' current sizes and paddings along the stacking direction, without waiting for
// a layout. Two views 40 high with 5 points of padding above and below give 2 * (5 + 40 + 5) =
// 100. Stretching alters only the other direction, so it does not change this sum.
float LinearLayoutView::layoutOffset() const {
  float length = 0;
  for (auto& item : items_) {
    Size s = item.view->frame().size;
    length += orientation_ == Orientation::Vertical ? item.padding.top + s.height + item.padding.bottom
                                                    : item.padding.left + s.width + item.padding.right;
  }
  return length;
}

void LinearLayoutView::layoutSubviews() {
  ScrollView::layoutSubviews();
  // Only the size is taken: the items' positions do not depend on how far the view is scrolled.
  const Size own = bounds().size;
  float along = 0;
  for (auto& item : items_) {
    const EdgeInsets& pad = item.padding;
    Rect f = item.view->frame();
    if (orientation_ == Orientation::Vertical) {
      // Has to come before the alignment, which uses the new width for centred and right-aligned
      // items.
      if (item.fillMode == LinearLayoutItem::FillMode::Stretch) f.size.width = own.width - pad.left - pad.right;
      along += pad.top;
      f.origin.y = along;
      switch (item.horizontalAlignment) {
        case LinearLayoutItem::HorizontalAlignment::Left:
          f.origin.x = pad.left;
          break;
        case LinearLayoutItem::HorizontalAlignment::Center:
          f.origin.x = (own.width - f.size.width) / 2 + pad.left - pad.right;
          break;
        case LinearLayoutItem::HorizontalAlignment::Right:
          // Measured from the right edge: 100 points wide with 10 of padding in a view of 320
          // starts at 210.
          f.origin.x = own.width - f.size.width - pad.right;
          break;
      }
      // Now at the end of this item, padding included; the next one adds its own leading padding,
      // so neighbouring paddings add up and do not merge.
      along += f.size.height + pad.bottom;
    } else {
      if (item.fillMode == LinearLayoutItem::FillMode::Stretch) f.size.height = own.height - pad.top - pad.bottom;
      along += pad.left;
      f.origin.x = along;
      switch (item.verticalAlignment) {
        case LinearLayoutItem::VerticalAlignment::Top:
          f.origin.y = pad.top;
          break;
        case LinearLayoutItem::VerticalAlignment::Center:
          f.origin.y = (own.height - f.size.height) / 2 + pad.top - pad.bottom;
          break;
        case LinearLayoutItem::VerticalAlignment::Bottom:
          f.origin.y = own.height - f.size.height - pad.bottom;
          break;
      }
      along += f.size.width + pad.right;
    }
    item.view->setFrame(f);
  }
  const bool vertical = orientation_ == Orientation::Vertical;
  // Across the stacking direction the content is as large as the view itself, whatever the items'
  // sizes there.
  if (adjustContent_) setContentSize(vertical ? Size{own.width, along} : Size{along, own.height});
  // Only the length along the stack changes; origin and cross size stay. An empty list makes the
  // length 0.
  if (adjustFrame_) {
    Rect f = frame();
    if (vertical) {
      f.size.height = along;
    } else {
      f.size.width = along;
    }
    setFrame(f);
  }
}

}  // namespace pf
