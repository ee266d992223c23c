/*
 * Stores what a bar shows for one screen and, after each setter has stored its value, calls the
 * changed_ hook if one is set, so a listener reads the new state.
 */
#include "platform/ui/NavigationItem.h"

#include <algorithm>

namespace pf {

void NavigationItem::changed() {
  if (changed_) changed_();
}

void NavigationItem::setTitle(std::string title) {
  title_ = std::move(title);
  changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
  titleView_ = std::move(view);
  changed();
}

// Null entries are taken out before the list is stored, so readers of left_ find none from here.
// The animated flag is ignored.
void NavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
  std::erase(items, nullptr);
  left_ = std::move(items);
  changed();
}

// A null item becomes an empty list, which clears the left side.
void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated) {
  setLeftBarButtonItems(
      item ? std::vector<std::shared_ptr<BarButtonItem>>{item} : std::vector<std::shared_ptr<BarButtonItem>>{},
      animated);
}

void NavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
  std::erase(items, nullptr);
  right_ = std::move(items);
  changed();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated) {
  setRightBarButtonItems(
      item ? std::vector<std::shared_ptr<BarButtonItem>>{item} : std::vector<std::shared_ptr<BarButtonItem>>{},
      animated);
}

void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) {
  back_ = std::move(item);
  changed();
}

// Notifies even when the value stays the same.
void NavigationItem::setHidesBackButton(bool hides, bool) {
  hidesBack_ = hides;
  changed();
}

}  // namespace pf
