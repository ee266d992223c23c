/*
 * Shows a title, an image and a background that depend on the control's state. Values are kept in
 * one map per property, keyed by state bits, and the current ones are looked up afresh whenever
 * they are needed. Setters and state changes go through refresh(), which pushes the current values
 * into the label and image view and asks for layout and drawing. Layout then places image and
 * title side by side as one group, while drawRect() paints the background itself. A touched button
 * without a highlighted image of its own shows a darkened copy, cached per source image.
 */
#include "platform/ui/Button.h"

#include <algorithm>

namespace pf {

namespace {

const Color kSystemTint = Color::rgb255(0, 122, 255);
// How much of its brightness a touched image keeps.
constexpr uint32_t kDimmedPercent = 60;

// Works on a copy of the pixels, leaving the shared source untouched. A channel of 200 becomes
// 120. If no new image can be made, the source itself is returned.
ImagePtr dimmed(const ImagePtr& image) {
  if (!image) return nullptr;
  std::vector<uint32_t> pixels = image->pixels();
  for (uint32_t& px : pixels) {
    // Premultiplied: scaling the colour channels alone keeps the alpha.
    uint32_t r = ((px >> 16) & 0xFF) * kDimmedPercent / 100;
    uint32_t g = ((px >> 8) & 0xFF) * kDimmedPercent / 100;
    uint32_t b = (px & 0xFF) * kDimmedPercent / 100;
    px = (px & 0xFF000000u) | (r << 16) | (g << 8) | b;
  }
  ImagePtr out = Image::fromPixels(image->pixelWidth(), image->pixelHeight(), std::move(pixels), image->scale());
  if (!out) return image;
  // An image built from raw pixels carries neither orientation nor cap insets, so both are taken
  // over from the source; otherwise the picture could turn or stretch differently while touched.
  out = out->withOrientation(image->orientation());
  return image->isResizable() ? out->resizable(image->capInsets()) : out;
}

}  // namespace

Button::Button(Type type, const Rect& frame) : Control(frame), type_(type), tint_(kSystemTint) {
  setOpaque(false);
  titleLabel_ = std::make_shared<Label>();
  titleLabel_->setFont(Font::systemFont(15));
  titleLabel_->setLineBreakMode(LineBreakMode::TruncateMiddle);
  imageView_ = std::make_shared<ImageView>();
  imageView_->setContentMode(ContentMode::ScaleAspectFit);
  addSubview(imageView_);
  addSubview(titleLabel_);
  // Comes last, since refresh() uses both the label and the image view.
  refresh();
}

std::shared_ptr<Button> Button::make(Type type, const Rect& frame) { return std::make_shared<Button>(type, frame); }

template <class T>
std::optional<T> Button::lookup(const std::map<uint32_t, T>& values) const {
  // The exact combination of bits wins, then a single bit in the order disabled, highlighted,
  // selected, and last the normal value. A button both highlighted and selected, with values for
  // Selected and Normal only, shows the Selected one.
  const uint32_t s = state();
  if (auto it = values.find(s); it != values.end()) return it->second;
  for (uint32_t single :
       {static_cast<uint32_t>(Disabled), static_cast<uint32_t>(Highlighted), static_cast<uint32_t>(Selected)}) {
    if (!(s & single)) continue;
    if (auto it = values.find(single); it != values.end()) return it->second;
  }
  if (auto it = values.find(Normal); it != values.end()) return it->second;
  return std::nullopt;
}

// nullopt removes the entry, so the state falls back to another one's title. An empty string is
// stored and hides the title for that state.
void Button::setTitle(std::optional<std::string> title, uint32_t state) {
  if (title) {
    titles_[state] = std::move(*title);
  } else {
    titles_.erase(state);
  }
  refresh();
}

// Falls straight back to Normal, without trying the single bits of a combined state as lookup()
// does; the recursion ends there.
std::optional<std::string> Button::titleForState(uint32_t state) const {
  auto it = titles_.find(state);
  if (it != titles_.end()) return it->second;
  if (state != Normal) return titleForState(Normal);
  return std::nullopt;
}

void Button::setTitleColor(std::optional<Color> color, uint32_t state) {
  if (color) {
    titleColors_[state] = std::move(*color);
  } else {
    titleColors_.erase(state);
  }
  refresh();
}

std::optional<Color> Button::titleColorForState(uint32_t state) const {
  auto it = titleColors_.find(state);
  if (it != titleColors_.end()) return it->second;
  if (state != Normal) return titleColorForState(Normal);
  return std::nullopt;
}

void Button::setImage(ImagePtr image, uint32_t state) {
  if (image) {
    images_[state] = std::move(image);
  } else {
    images_.erase(state);
  }
  refresh();
}

ImagePtr Button::imageForState(uint32_t state) const {
  auto it = images_.find(state);
  if (it != images_.end()) return it->second;
  return state != Normal ? imageForState(Normal) : nullptr;
}

void Button::setBackgroundImage(ImagePtr image, uint32_t state) {
  if (image) {
    backgrounds_[state] = std::move(image);
  } else {
    backgrounds_.erase(state);
  }
  refresh();
}

ImagePtr Button::backgroundImageForState(uint32_t state) const {
  auto it = backgrounds_.find(state);
  if (it != backgrounds_.end()) return it->second;
  return state != Normal ? backgroundImageForState(Normal) : nullptr;
}

std::string Button::currentTitle() const { return lookup(titles_).value_or(""); }

// A colour set for the state wins over the type's defaults. System buttons otherwise use gray when
// disabled and the tint at 30% of its alpha when touched; other types use white.
Color Button::currentTitleColor() const {
  if (auto c = lookup(titleColors_)) return *c;
  if (type_ == Type::System) {
    if (!isEnabled()) return Color::gray();
    return isHighlighted() ? tint_.withAlpha(tint_.a * 0.3f) : tint_;
  }
  return Color::white();
}

// The setter erases null images, so a found entry holds a real one and null means that nothing
// applies.
ImagePtr Button::currentImage() const { return lookup(images_).value_or(nullptr); }

ImagePtr Button::currentBackgroundImage() const { return lookup(backgrounds_).value_or(nullptr); }

// Dimming stands in for a missing highlighted image. An image given for the exact state or for
// Highlighted is shown as it is.
bool Button::dimsImages(const std::map<uint32_t, ImagePtr>& values) const {
  if (!adjustsImage_ || !isHighlighted()) return false;
  return !values.contains(state()) && !values.contains(Highlighted);
}

ImagePtr Button::shown(const ImagePtr& image, bool dim, Dimmed& cache) const {
  if (!dim || !image) return image;
  // Compared by pointer, so the pixels are processed again only when another source image is
  // shown, not on every touch.
  if (cache.source != image) cache = {image, dimmed(image)};
  return cache.image;
}

void Button::setContentEdgeInsets(const EdgeInsets& insets) {
  contentInsets_ = insets;
  setNeedsLayout();
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets) {
  titleInsets_ = insets;
  setNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets) {
  imageInsets_ = insets;
  setNeedsLayout();
}

void Button::setTintColor(const Color& color) {
  tint_ = color;
  refresh();
}

// Any change of state bits may select other values from the maps, so everything is looked up
// again.
void Button::stateDidChange() { refresh(); }

void Button::refresh() {
  titleLabel_->setText(currentTitle());
  titleLabel_->setTextColor(currentTitleColor());
  imageView_->setImage(shown(currentImage(), dimsImages(images_), dimmedImage_));
  setNeedsLayout();
  setNeedsDisplay();
}

Rect Button::contentRect() const { return bounds().inset(contentInsets_); }

Size Button::imageSize(const Rect& area) const {
  ImagePtr image = currentImage();
  if (!image) return {};
  Size s = image->size();
  // Only ever shrinks, keeping the proportions: a 100 by 50 image in a 50 by 50 area has k = 0.5
  // and becomes 50 by 25. An empty area, as before the first layout, leaves the natural size.
  if (area.width() > 0 && area.height() > 0 && (s.width > area.width() || s.height > area.height())) {
    float k = std::min(area.width() / s.width, area.height() / s.height);
    s = {s.width * k, s.height * k};
  }
  return s;
}

Size Button::titleSize() const {
  std::string title = currentTitle();
  if (title.empty()) return {};
  return measureText(title, titleLabel_->font());
}

namespace {

// Places a pair of widths (first, then second) along one axis of `area`
// and answers where `first` starts.
float pairStart(Control::HorizontalAlignment a, const Rect& area, float total) {
  // Fill starts at the left like Left; the extra width it gives the title is added in
  // titleRectForContentRect().
  switch (a) {
    case Control::HorizontalAlignment::Left:
    case Control::HorizontalAlignment::Fill:
      return area.x();
    case Control::HorizontalAlignment::Right:
      return area.maxX() - total;
    case Control::HorizontalAlignment::Center:
      break;
  }
  // A group 60 wide in an area 100 wide starts 20 in from the left edge.
  return area.x() + (area.width() - total) / 2;
}

float verticalStart(Control::VerticalAlignment a, const Rect& area, float h) {
  switch (a) {
    case Control::VerticalAlignment::Top:
    case Control::VerticalAlignment::Fill:
      return area.y();
    case Control::VerticalAlignment::Bottom:
      return area.maxY() - h;
    case Control::VerticalAlignment::Center:
      break;
  }
  return area.y() + (area.height() - h) / 2;
}

}  // namespace

Rect Button::imageRectForContentRect(const Rect& content) const {
  Rect area = content.inset(imageInsets_);
  Size is = imageSize(area);
  if (is.width <= 0) return {area.x(), area.y(), 0, 0};
  Size ts = titleSize();
  // The title's width counts towards the total, so image and title are aligned as one group with
  // the image first.
  float x = pairStart(contentHorizontalAlignment(), area, is.width + ts.width);
  float y = verticalStart(contentVerticalAlignment(), area, is.height);
  return {x, y, is.width, is.height};
}

Rect Button::titleRectForContentRect(const Rect& content) const {
  Rect area = content.inset(titleInsets_);
  Size ts = titleSize();
  // Measured with the image's own insets, so it is the same width that imageRectForContentRect()
  // uses.
  float iw = imageSize(content.inset(imageInsets_)).width;
  // The image takes its room first and the title gets the rest: in an area 100 wide with an image
  // of 30, a title of 90 is cut to 70. The outer max keeps the width from going negative.
  ts.width = std::max(0.0f, std::min(ts.width, area.width() - iw));
  if (contentHorizontalAlignment() == HorizontalAlignment::Fill) ts.width = std::max(0.0f, area.width() - iw);
  float x = pairStart(contentHorizontalAlignment(), area, iw + ts.width) + iw;
  // An area without height keeps the text's own height instead of flattening the title to nothing.
  float h = std::min(ts.height, area.height() > 0 ? area.height() : ts.height);
  float y = verticalStart(contentVerticalAlignment(), area, h);
  return {x, y, ts.width, h};
}

// The offered size is ignored. Image and title count at natural size plus the content insets;
// title and image insets only shift things at layout and are left out here.
Size Button::sizeThatFits(Size) const {
  Size is = currentImage() ? currentImage()->size() : Size{};
  Size ts = titleSize();
  Size s{is.width + ts.width + contentInsets_.left + contentInsets_.right,
         std::max(is.height, ts.height) + contentInsets_.top + contentInsets_.bottom};
  if (ImagePtr bg = currentBackgroundImage()) {
    // The background's size is a minimum, so a button sized to fit is not smaller than its
    // background image.
    s.width = std::max(s.width, bg->size().width);
    s.height = std::max(s.height, bg->size().height);
  }
  return s;
}

void Button::layoutSubviews() {
  Rect content = contentRect();
  imageView_->setFrame(imageRectForContentRect(content));
  // Hidden by the looked-up value, so an empty view does not linger when a state has no image.
  imageView_->setHidden(!currentImage());
  titleLabel_->setFrame(titleRectForContentRect(content));
  titleLabel_->setHidden(currentTitle().empty());
}

void Button::drawRect(GraphicsContext& ctx, const Rect&) {
  if (ImagePtr bg = currentBackgroundImage()) {
    // Fills the whole bounds; the content insets do not apply to the background. It has its own
    // cache, since it and the foreground image can be dimmed at the same time.
    ctx.drawImage(shown(bg, dimsImages(backgrounds_), dimmedBackground_), bounds());
  }
}

}  // namespace pf
