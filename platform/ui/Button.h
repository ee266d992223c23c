#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace pf {

// A push button: a title (a Label), an image (an ImageView) and a
// background image, each given per control state.
//
// Per-state values: a value set for the exact current state (say
// Highlighted | Selected) wins; otherwise the first of Disabled,
// Highlighted and Selected that the state has and that has a value;
// otherwise the Normal value.
//
// Layout: the content rectangle is the bounds less contentEdgeInsets. The
// image (at its own size, shrunk to fit) and the title (one line) sit side
// by side, image first, placed as a pair by the content alignments; the
// image's rectangle is worked out inside the content rectangle less
// imageEdgeInsets, the title's inside the content rectangle less
// titleEdgeInsets, so an inset moves its part: by the difference of the
// two opposite insets at an edge alignment, by half of it when centred.
// The background image is stretched over the bounds.
//
// Types: Custom buttons draw only what they are given (titles white by
// default); System buttons draw titles in the tint colour (a blue), dimmed
// while highlighted. A tap sends TouchUpInside; subclasses that need the
// touches themselves (a wheel entry that hands them to its wheel) override
// the touch handlers and call Button's first.
class Button : public Control {
 public:
  enum class Type { Custom, System };

  explicit Button(Type type = Type::Custom, const Rect& frame = {});
  explicit Button(const Rect& frame) : Button(Type::Custom, frame) {}
  static std::shared_ptr<Button> make(Type type, const Rect& frame = {});

  Type buttonType() const { return type_; }

  void setTitle(std::optional<std::string> title, uint32_t state = Normal);
  std::optional<std::string> titleForState(uint32_t state) const;
  void setTitleColor(std::optional<Color> color, uint32_t state = Normal);
  std::optional<Color> titleColorForState(uint32_t state) const;
  void setImage(ImagePtr image, uint32_t state = Normal);
  ImagePtr imageForState(uint32_t state) const;
  void setBackgroundImage(ImagePtr image, uint32_t state = Normal);
  ImagePtr backgroundImageForState(uint32_t state) const;

  // What is shown for the current state.
  std::string currentTitle() const;
  Color currentTitleColor() const;
  ImagePtr currentImage() const;
  ImagePtr currentBackgroundImage() const;

  // The title's label (its font, shadow and line-break settings are the
  // button's; its text and colour follow the state) and the image's view.
  const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

  const EdgeInsets& contentEdgeInsets() const { return contentInsets_; }
  void setContentEdgeInsets(const EdgeInsets& insets);
  const EdgeInsets& titleEdgeInsets() const { return titleInsets_; }
  void setTitleEdgeInsets(const EdgeInsets& insets);
  const EdgeInsets& imageEdgeInsets() const { return imageInsets_; }
  void setImageEdgeInsets(const EdgeInsets& insets);

  const Color& tintColor() const { return tint_; }
  void setTintColor(const Color& color);
  // On (the default): while highlighted, an image or background image
  // that has no highlighted look of its own is drawn darker.
  bool adjustsImageWhenHighlighted() const { return adjustsImage_; }
  void setAdjustsImageWhenHighlighted(bool on) {
    adjustsImage_ = on;
    refresh();
  }
  // Kept for callers; the stand-in draws no glow.
  bool showsTouchWhenHighlighted() const { return showsTouch_; }
  void setShowsTouchWhenHighlighted(bool on) { showsTouch_ = on; }

  // Where the parts go in the bounds (layout does the same).
  Rect imageRectForContentRect(const Rect& content) const;
  Rect titleRectForContentRect(const Rect& content) const;
  Rect contentRect() const;

  Size sizeThatFits(Size size) const override;
  void layoutSubviews() override;
  void drawRect(GraphicsContext& ctx, const Rect& dirty) override;

 protected:
  void stateDidChange() override;

 private:
  template <class T>
  std::optional<T> lookup(const std::map<uint32_t, T>& values) const;
  Size imageSize(const Rect& area) const;
  Size titleSize() const;
  void refresh();
  // A darker copy of one image, kept while that image is shown.
  struct Dimmed {
    ImagePtr source;
    ImagePtr image;
  };
  bool dimsImages(const std::map<uint32_t, ImagePtr>& values) const;
  ImagePtr shown(const ImagePtr& image, bool dim, Dimmed& cache) const;

  Type type_;
  std::map<uint32_t, std::string> titles_;
  std::map<uint32_t, Color> titleColors_;
  std::map<uint32_t, ImagePtr> images_;
  std::map<uint32_t, ImagePtr> backgrounds_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<ImageView> imageView_;
  EdgeInsets contentInsets_;
  EdgeInsets titleInsets_;
  EdgeInsets imageInsets_;
  Color tint_;
  bool adjustsImage_ = true;
  bool showsTouch_ = false;
  mutable Dimmed dimmedImage_;
  mutable Dimmed dimmedBackground_;
};

}  // namespace pf
