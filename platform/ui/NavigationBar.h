#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

namespace pf {

// The bar at the top of a navigation controller, 44 points high, showing
// the top item of its stack: its title view (as wide as its sizeThatFits,
// at most the room between the items) or its title in the title font and
// colour, centred where the items leave room; its left items from the left edge and its
// right items from the right edge, 16 points in and 8 points apart (fixed
// spaces add their width, negative ones pull items outwards), and, when
// the top item has no left items and an item lies below it, a back button
// titled with that item's back item title (or its title, or "返回") whose
// tap calls the back action. The bar's background (its background image,
// else its bar tint, else a light grey) reaches up behind the status bar.
//
// appearance() holds the looks every new bar starts with (the
// application styles all its bars this way at launch).
class NavigationBar : public View {
 public:
  static constexpr float kHeight = 44;
  static constexpr float kMargin = 16;
  static constexpr float kSpacing = 8;
  // The back button's distance from the left edge; the least room
  // between the title and the items beside it.
  static constexpr float kBackInset = 8;
  static constexpr float kTitleGap = 4;

  struct Appearance {
    std::optional<Color> barTintColor;
    std::optional<Color> tintColor;
    std::optional<Color> titleColor;
    std::optional<Font> titleFont;
    ImagePtr backgroundImage;
  };
  static Appearance& appearance();

  explicit NavigationBar(const Rect& frame = Rect{0, 20, 320, kHeight});
  ~NavigationBar() override;

  const std::optional<Color>& barTintColor() const { return barTint_; }
  void setBarTintColor(std::optional<Color> color);
  const Color& tintColor() const { return tint_; }
  void setTintColor(const Color& color);
  const Color& titleColor() const { return titleColor_; }
  void setTitleColor(const Color& color);
  const Font& titleFont() const { return titleFont_; }
  void setTitleFont(const Font& font);
  const ImagePtr& backgroundImage() const { return backgroundImage_; }
  void setBackgroundImage(ImagePtr image);
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool translucent) { translucent_ = translucent; }
  int barStyle() const { return barStyle_; }
  void setBarStyle(int style) { barStyle_ = style; }

  const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
  void setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool animated = false);
  void pushItem(const std::shared_ptr<NavigationItem>& item, bool animated = false);
  void popItem(bool animated = false);
  std::shared_ptr<NavigationItem> topItem() const { return items_.empty() ? nullptr : items_.back(); }
  std::shared_ptr<NavigationItem> backItem() const;

  void setBackAction(std::function<void()> action) { backAction_ = std::move(action); }
  // The back button while one shows, or null.
  // Identified as "nav.back" for scripts.
  std::shared_ptr<Button> backButton() const;
  // The title label while the top item shows a title (no title view).
  std::shared_ptr<Label> titleLabel() const;

  void layoutSubviews() override;

 private:
  void itemsChanged();
  void refreshBackground();

  std::optional<Color> barTint_;
  Color tint_ = Color::rgb255(0, 122, 255);
  Color titleColor_ = Color::black();
  Font titleFont_ = Font::boldSystemFont(17);
  ImagePtr backgroundImage_;
  bool translucent_ = true;
  int barStyle_ = 0;
  std::vector<std::shared_ptr<NavigationItem>> items_;
  std::function<void()> backAction_;
  std::shared_ptr<View> background_;
  std::shared_ptr<View> hairline_;
  std::shared_ptr<Button> backButton_;
  std::shared_ptr<Label> titleLabel_;
  std::vector<std::shared_ptr<View>> placed_;
};

}  // namespace pf
