#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "widgets/WidgetAction.h"

// One custom bar button kept with what it was made from: a title or an
// image, its colours and font, and its type (0 plain, 1 back with the
// "back_vx.png" background).
class NavBarButtonItem {
 public:
  explicit NavBarButtonItem(int type);

  static std::shared_ptr<NavBarButtonItem> defauleItemWithTarget(widgets::Action action, const std::string& title);
  static std::shared_ptr<NavBarButtonItem> defauleItemWithTargetImage(widgets::Action action, const std::string& image);
  static std::shared_ptr<NavBarButtonItem> backItemWithTarget(widgets::Action action, const std::string& title);

  int itemType() const { return itemType_; }
  void setItemType(int type);
  const std::shared_ptr<pf::Button>& button() const { return button_; }
  const std::string& title() const { return title_; }
  void setTitle(const std::string& title);
  const std::string& image() const { return image_; }
  void setImage(const std::string& name);
  const pf::Font& font() const { return font_; }
  void setFont(const pf::Font& font);
  const pf::Color& normalColor() const { return normalColor_; }
  void setNormalColor(const pf::Color& color);
  const pf::Color& selectedColor() const { return selectedColor_; }
  void setSelectedColor(const pf::Color& color);
  void setTarget(widgets::Action action);
  // Sets the type's background again; the flag changes nothing.
  void setHighlightedWhileSwitch(bool highlighted);

 private:
  void titleOffsetWithType();
  void applyTypeBackground();

  int itemType_ = 0;
  std::shared_ptr<pf::Button> button_;
  std::string title_;
  std::string image_;
  pf::Font font_;
  pf::Color normalColor_;
  pf::Color selectedColor_;
};
