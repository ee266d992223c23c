#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace pf {

class TabBar;

// The round red badge a tab bar shows on an item with a badge value; other
// code finds it by its type.
class TabBarBadgeView : public View {
 public:
  explicit TabBarBadgeView(std::string value);
  const std::string& value() const { return value_; }
  Size sizeThatFits(Size size) const override;
  void drawRect(GraphicsContext& ctx, const Rect& dirty) override;

 private:
  std::string value_;
};

// One tab: a title, an image, a tag and an optional badge value.
class TabBarItem : public std::enable_shared_from_this<TabBarItem> {
 public:
  TabBarItem(std::string title, ImagePtr image, int tag);
  const std::string& title() const { return title_; }
  const ImagePtr& image() const { return image_; }
  int tag() const { return tag_; }
  const std::optional<std::string>& badgeValue() const { return badge_; }
  // Shown at once by the bar that holds the item; nothing or "" shows none.
  void setBadgeValue(std::optional<std::string> value);

 private:
  friend class TabBar;
  std::string title_;
  ImagePtr image_;
  int tag_;
  std::optional<std::string> badge_;
  std::weak_ptr<TabBar> bar_;
};

// A bar of equal-width tabs (image over title), one selected. Each tab is
// a button subview of the bar; a tab's badge is a TabBarBadgeView inside
// its button, at the top right of the image.
class TabBar : public View {
 public:
  explicit TabBar(const Rect& frame = {});

  const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
  void setItems(std::vector<std::shared_ptr<TabBarItem>> items);
  std::shared_ptr<TabBarItem> selectedItem() const { return selected_.lock(); }
  void setSelectedItem(const std::shared_ptr<TabBarItem>& item);

  void layoutSubviews() override;
  void drawRect(GraphicsContext& ctx, const Rect& dirty) override;

 private:
  friend class TabBarItem;
  class ItemButton;
  void rebuild();

  std::vector<std::shared_ptr<TabBarItem>> items_;
  std::weak_ptr<TabBarItem> selected_;
};

}  // namespace pf
