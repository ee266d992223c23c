/*
 * Stacks up to three views that fill the cell: background, selected background and content, from
 * back to front. The selected and highlighted setters and the selected-background setter all pass
 * through updateLook, which alone decides whether the selected background is in the view tree.
 * Layout then gives each view the full bounds.
 */
#include "platform/ui/CollectionViewCell.h"

namespace pf {

CollectionViewCell::CollectionViewCell(const Rect& frame) : View(frame) {
  setOpaque(false);
  contentView_ = std::make_shared<View>(bounds());
  contentView_->setOpaque(false);
  addSubview(contentView_);
}

void CollectionViewCell::setBackgroundView(std::shared_ptr<View> view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  // Index 0 puts the background behind everything already in the cell.
  if (backgroundView_) insertSubview(backgroundView_, 0);
  setNeedsLayout();
}

void CollectionViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
  if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
  selectedBackgroundView_ = std::move(view);
  updateLook();
}

void CollectionViewCell::setSelected(bool selected) {
  selected_ = selected;
  updateLook();
}

void CollectionViewCell::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  updateLook();
}

void CollectionViewCell::updateLook() {
  if (!selectedBackgroundView_) return;
  bool on = selected_ || highlighted_;
  // The superview checks make repeated calls harmless: the view is inserted or removed only when
  // its state really changes.
  if (on && selectedBackgroundView_->superview().get() != this) {
    // Index 1 is just above the background, or 0 when there is none; both lie below the content
    // view.
    insertSubview(selectedBackgroundView_, backgroundView_ ? 1 : 0);
  } else if (!on && selectedBackgroundView_->superview().get() == this) {
    selectedBackgroundView_->removeFromSuperview();
  }
  setNeedsLayout();
}

void CollectionViewCell::layoutSubviews() {
  contentView_->setFrame(bounds());
  if (backgroundView_) backgroundView_->setFrame(bounds());
  if (selectedBackgroundView_) selectedBackgroundView_->setFrame(bounds());
}

}  // namespace pf
