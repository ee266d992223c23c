#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

namespace pf {

// One item of a navigation bar: a custom view, a titled or image button,
// or a fixed or flexible space. Titled and image items are shown by a
// button the item makes on first use (view()); a tap on it, or trigger(),
// runs the action. A fixed space with a negative width pulls the items
// beyond it towards the bar's edge.
//
// appearance() holds the looks every item button and every bar's back
// button start with when they are made (the application styles them all
// this way at launch).
class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
 public:
  enum class Kind { CustomView, Title, Image, FixedSpace, FlexibleSpace };
  using Action = std::function<void(BarButtonItem&)>;

  struct Appearance {
    ImagePtr backgroundImage;            // item buttons, normal state
    ImagePtr backButtonBackgroundImage;  // back buttons, normal state
    Point backButtonTitleOffset;         // moves the back button's title
    std::optional<Font> titleFont;       // item and back buttons
  };
  static Appearance& appearance();
  // Gives a bar's back button the back-button looks of appearance(); the
  // bar calls it when it makes its back button.
  static void styleBackButton(Button& button);

  static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);
  static std::shared_ptr<BarButtonItem> withTitle(std::string title, Action action = {});
  static std::shared_ptr<BarButtonItem> withImage(ImagePtr image, Action action = {});
  static std::shared_ptr<BarButtonItem> fixedSpace(float width);
  static std::shared_ptr<BarButtonItem> flexibleSpace();

  explicit BarButtonItem(Kind kind);

  Kind kind() const { return kind_; }
  bool isSpace() const { return kind_ == Kind::FixedSpace || kind_ == Kind::FlexibleSpace; }
  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  const ImagePtr& image() const { return image_; }
  void setImage(ImagePtr image);
  float width() const { return width_; }
  void setWidth(float width) { width_ = width; }
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  const std::optional<Color>& tintColor() const { return tint_; }
  void setTintColor(std::optional<Color> color);
  // Given to the item's button (or custom view), so scripts can tap it.
  const std::string& accessibilityIdentifier() const { return identifier_; }
  void setAccessibilityIdentifier(std::string identifier);

  void setAction(Action action) { action_ = std::move(action); }
  // A target held weakly: the action runs only while it is alive.
  template <class T>
  void setTarget(const std::shared_ptr<T>& target, std::function<void(T&, BarButtonItem&)> action) {
    std::weak_ptr<T> weak = target;
    action_ = [weak, action = std::move(action)](BarButtonItem& item) {
      if (auto t = weak.lock()) action(*t, item);
    };
  }
  void trigger();

  // What the bar shows: the custom view, the item's button, or null for a
  // space.
  std::shared_ptr<View> view();

 private:
  void styleButton();

  Kind kind_;
  std::string title_;
  ImagePtr image_;
  float width_ = 0;
  int tag_ = 0;
  bool enabled_ = true;
  std::optional<Color> tint_;
  std::string identifier_;
  Action action_;
  std::shared_ptr<View> view_;
  std::shared_ptr<Button> button_;
};

}  // namespace pf
