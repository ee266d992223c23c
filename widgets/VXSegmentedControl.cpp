/*
 * Draws a row of image-backed segments, tracks which one is selected and scrolls when there are
 * more than three. updateItems only stores the titles and asks for layout; the views are made in
 * buildSegments, run from layoutSubviews when the items or the size have changed. Clicks and the
 * previous/next calls all go through selectedItemOnIndex, which repaints, scrolls the segment into
 * view and tells the delegate. The scroll view reports back here so that the arrows can follow its
 * position.
 */
#include "widgets/VXSegmentedControl.h"

#include <cmath>
#include <map>

#include "Classes/AppEgine/Core/Other/ImageHelper.h"

namespace {

// With four segments, 0 gets the left image, 1 and 2 the middle one and 3 the right one. The left
// end is tested first, so a single segment uses the left image.
const char* segmentImage(size_t index, size_t count, bool selected) {
  if (index == 0) return selected ? "tab_item_left_bg_on.png" : "tab_item_left_bg.png";
  if (index == count - 1) return selected ? "tab_item_right_bg_on.png" : "tab_item_right_bg.png";
  return selected ? "tab_item_bg_on.png" : "tab_item_bg.png";
}

}  // namespace

VXSegmentedControl::VXSegmentedControl(const pf::Rect& frame) : pf::View(frame) {}

void VXSegmentedControl::awakeFromNib() {
  items_.clear();
  buts_.clear();
  selectedIndex_ = -1;
  setBackgroundColor(pf::Color::clear());
  needsBuild_ = true;
  setNeedsLayout();
}

// selectedIndex_ is left alone, so the same position is drawn as selected among the new titles.
void VXSegmentedControl::updateItems(std::vector<std::string> items) {
  items_ = std::move(items);
  {
    std::lock_guard lock(butsMutex_);
    buts_.clear();
  }
  needsBuild_ = true;
  setNeedsLayout();
}

pf::ImagePtr VXSegmentedControl::imageNamed(const std::string& name) {
  // Filled on the first call, with all six images loaded then. Later calls only look names up.
  static const std::map<std::string, pf::ImagePtr> table = [] {
    std::map<std::string, pf::ImagePtr> t;
    for (const char* n : {"tab_item_left_bg_on.png", "tab_item_left_bg.png", "tab_item_right_bg_on.png",
                          "tab_item_right_bg.png", "tab_item_bg_on.png", "tab_item_bg.png"}) {
      t[n] = ImageHelper::localImage(n);
    }
    return t;
  }();
  auto it = table.find(name);
  return it == table.end() ? nullptr : it->second;
}

void VXSegmentedControl::layoutSubviews() {
  // Layout passes that change neither the items nor the size keep the existing buttons and the
  // scroll position.
  if (!needsBuild_ && builtSize_ == bounds().size) return;
  buildSegments();
}

void VXSegmentedControl::buildSegments() {
  // Held until the end of the build. std::mutex cannot be locked twice by one thread, so nothing
  // called from here may call updateItems.
  std::lock_guard lock(butsMutex_);
  needsBuild_ = false;
  builtSize_ = bounds().size;
  while (!subviews().empty()) subviews().back()->removeFromSuperview();
  buts_.clear();
  leftJt_.reset();
  rightJt_.reset();

  const float w = bounds().width(), h = bounds().height();
  const float c = w - 20;
  const size_t n = items_.size();
  size_t visible = n;
  if (n > static_cast<size_t>(kVisibleWhenScrolling)) {
    leftJt_ = std::make_shared<pf::ImageView>(pf::Rect{-4, (h - 17) / 2, 10, 17});
    leftJt_->setImage(ImageHelper::localImage("jt_left.png"));
    // The new scroll view starts at its left end, so at first there is more only to the right.
    leftJt_->setHidden(true);
    addSubview(leftJt_);
    rightJt_ = std::make_shared<pf::ImageView>(pf::Rect{c + 14, (h - 17) / 2, 10, 17});
    rightJt_->setImage(ImageHelper::localImage("jt.png"));
    addSubview(rightJt_);
    visible = kVisibleWhenScrolling;
  }
  // No titles: an empty strip (the segment width would divide by zero).
  const float segment = visible == 0 ? 0 : c / static_cast<float>(visible);
  auto scroll = std::make_shared<pf::ScrollView>(pf::Rect{10, 0, c, h});
  // A control 320 wide leaves c = 300. Five titles give segments of 100 and a content width of
  // 500; two give segments of 150 that fill the 300 exactly, with nothing to scroll.
  scroll->setContentSize({segment * static_cast<float>(n), h});
  scroll->setBackgroundColor(pf::Color::clear());
  scroll->setDirectionalLockEnabled(true);
  scroll->setShowsHorizontalScrollIndicator(false);
  scroll->setShowsVerticalScrollIndicator(false);
  auto me = std::static_pointer_cast<VXSegmentedControl>(self());
  scroll->setDelegate(std::static_pointer_cast<pf::ScrollViewDelegate>(me));
  for (size_t i = 0; i < n; ++i) {
    auto button = pf::Button::make(pf::Button::Type::Custom, {segment * static_cast<float>(i), 0, segment, h});
    button->setTitle(items_[i]);
    button->titleLabel()->setFont(pf::Font::boldSystemFont(15));
    button->setTitleColor(pf::Color::white());
    button->setBackgroundImage(imageNamed(segmentImage(i, n, static_cast<int>(i) == selectedIndex_)));
    button->setTag(static_cast<int>(i));
    button->setAccessibilityIdentifier("segment." + std::to_string(i));
    button->addTarget<VXSegmentedControl>(
        me, [](VXSegmentedControl& s, pf::Control& b) { s.doClick(b); }, pf::Control::TouchUpInside);
    buts_.push_back(button);
    scroll->addSubview(button);
  }
  addSubview(scroll);
  curScrollView_ = scroll;
}

void VXSegmentedControl::resetImages(int selected) {
  const size_t n = buts_.size();
  for (size_t i = 0; i < n; ++i) {
    buts_[i]->setBackgroundImage(imageNamed(segmentImage(i, n, static_cast<int>(i) == selected)));
  }
}

void VXSegmentedControl::selectedItemOnIndex(int index) {
  if (index == selectedIndex_) return;
  // Set before the layout below, so that a pending build already draws the new selection. That
  // layout must in turn come before the scrolling, which needs the current buttons and scroll
  // view.
  selectedIndex_ = index;
  if (index < 0) return;
  layoutIfNeeded();
  resetImages(index);
  if (curScrollView_ && static_cast<size_t>(index) < buts_.size()) {
    curScrollView_->scrollRectToVisible(buts_[static_cast<size_t>(index)]->frame(), true);
  }
  if (auto d = delegate()) d->vxSegmentedControlDidChange(index);
}

void VXSegmentedControl::selectedPreItem() {
  if (selectedIndex_ >= 1) selectedItemOnIndex(selectedIndex_ - 1);
}

// Compared as unsigned numbers, as the control always has: with nothing
// selected (-1) there is no next segment.
void VXSegmentedControl::selectedSufItem() {
  // With four items, index 2 is below 3 and moves on; index 3 is not, so the last segment stays
  // selected.
  if (static_cast<size_t>(selectedIndex_) < items_.size() - 1) selectedItemOnIndex(selectedIndex_ + 1);
}

void VXSegmentedControl::doClick(const pf::Control& button) { selectedItemOnIndex(button.tag()); }

void VXSegmentedControl::updateScrollImg() {
  if (!leftJt_ || !rightJt_ || !curScrollView_) return;
  // Fractions are dropped, so an offset of 0.6 still counts as the left end. With width 300 and
  // content 400, an offset of 100 shows the left arrow and hides the right one, as 100 + 300
  // reaches 400.
  const float offset = std::trunc(curScrollView_->contentOffset().x);
  const float width = std::trunc(curScrollView_->bounds().width());
  const float content = std::trunc(curScrollView_->contentSize().width);
  leftJt_->setHidden(!(offset > 0));
  rightJt_->setHidden(offset + width >= content);
}

// The arrows change only when a movement ends, by animation, release or slowing down, and not
// during the drag itself.
void VXSegmentedControl::scrollViewDidEndScrollingAnimation(pf::ScrollView&) { updateScrollImg(); }
void VXSegmentedControl::scrollViewDidEndDragging(pf::ScrollView&, bool) { updateScrollImg(); }
void VXSegmentedControl::scrollViewDidEndDecelerating(pf::ScrollView&) { updateScrollImg(); }
