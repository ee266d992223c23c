/*
 * Draws a row of equal-width titled segments and turns a press and release on one of them into a
 * selection. Titles, the selected index and the pressed index are the shared state: the setters
 * change them and ask for a redraw, with a layout pass too where the stripe may have to move.
 * drawRect paints outline, backgrounds, dividers and titles from that state, while the stripe is a
 * subview placed in layoutSubviews. A touch runs through beginTracking to endTracking or
 * cancelTracking, and only endTracking changes the selection and sends ValueChanged.
 */
#include "platform/ui/SegmentedControl.h"

#include <algorithm>

namespace pf {

namespace {

// A null image removes the entry rather than being stored, so a map filled this way is empty
// exactly when no image is set; drawRect relies on that to choose between images and the drawn
// box.
template <class Key>
void setOrErase(std::map<Key, ImagePtr>& images, const Key& key, ImagePtr image) {
  if (image) {
    images[key] = std::move(image);
  } else {
    images.erase(key);
  }
}

template <class Key, class Value>
std::optional<Value> find(const std::map<Key, Value>& values, const Key& key) {
  auto it = values.find(key);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

}  // namespace

// Built on the first call and shared from then on. The constructor starts looks_ from it, so
// settings made here before a control is created reach that control.
SegmentedControl::Appearance& SegmentedControl::appearance() {
  static Appearance shared;
  return shared;
}

SegmentedControl::SegmentedControl(std::vector<std::string> titles, const Rect& frame)
    : Control(frame), titles_(std::move(titles)), looks_(appearance()) {
  setOpaque(false);
  indicator_ = std::make_shared<View>();
  // The stripe lies over the segments, so it must not take touches meant for the control.
  indicator_->setUserInteractionEnabled(false);
  indicator_->setBackgroundColor(Color::white());
  indicator_->setHidden(true);
  addSubview(indicator_);
}

void SegmentedControl::refresh() {
  setNeedsLayout();
  setNeedsDisplay();
}

void SegmentedControl::insertSegment(const std::string& title, int index, bool) {
  index = std::clamp(index, 0, numberOfSegments());
  titles_.insert(titles_.begin() + index, title);
  // Keeps the selection on the same title: with segment 1 selected, inserting at 0 or 1 makes it
  // 2, inserting at 2 leaves it.
  if (selected_ >= index) ++selected_;
  refresh();
}

// Removing the selected segment clears the selection; removing one before it shifts the index
// down, so 2 becomes 1 when segment 0 goes. No ValueChanged is sent.
void SegmentedControl::removeSegment(int index, bool) {
  if (index < 0 || index >= numberOfSegments()) return;
  titles_.erase(titles_.begin() + index);
  if (selected_ == index) {
    selected_ = NoSegment;
  } else if (selected_ > index) {
    --selected_;
  }
  refresh();
}

void SegmentedControl::removeAllSegments() {
  titles_.clear();
  selected_ = NoSegment;
  refresh();
}

void SegmentedControl::setTitle(const std::string& title, int segment) {
  if (segment < 0 || segment >= numberOfSegments()) return;
  titles_[static_cast<size_t>(segment)] = title;
  refresh();
}

std::string SegmentedControl::titleForSegment(int segment) const {
  if (segment < 0 || segment >= numberOfSegments()) return "";
  return titles_[static_cast<size_t>(segment)];
}

// An index out of range clears the selection. Unlike a tap, this sends no ValueChanged and does
// not ask the stripe to slide.
void SegmentedControl::setSelectedSegmentIndex(int index) {
  if (index < 0 || index >= numberOfSegments()) index = NoSegment;
  if (index == selected_) return;
  selected_ = index;
  refresh();
}

void SegmentedControl::setTintColor(const Color& color) {
  tint_ = color;
  setNeedsDisplay();
}

void SegmentedControl::setTitleFont(const Font& font) {
  font_ = font;
  setNeedsDisplay();
}

void SegmentedControl::setTitleColor(std::optional<Color> color) {
  titleColor_ = std::move(color);
  setNeedsDisplay();
}

void SegmentedControl::setSelectedTitleColor(std::optional<Color> color) {
  selectedTitleColor_ = std::move(color);
  setNeedsDisplay();
}

void SegmentedControl::setSelectionStyle(SelectionStyle style) {
  style_ = style;
  refresh();
}

void SegmentedControl::setSelectionIndicatorHeight(float height) {
  indicatorHeight_ = std::max(0.0f, height);
  refresh();
}

void SegmentedControl::setSelectionIndicatorLocation(IndicatorLocation location) {
  indicatorLocation_ = location;
  refresh();
}

void SegmentedControl::setSelectionIndicatorColor(const Color& color) { indicator_->setBackgroundColor(color); }

void SegmentedControl::setBackgroundImage(ImagePtr image, uint32_t state) {
  setOrErase(looks_.backgroundImages, state, std::move(image));
  setNeedsDisplay();
}

ImagePtr SegmentedControl::backgroundImageForState(uint32_t state) const {
  return find(looks_.backgroundImages, state).value_or(nullptr);
}

void SegmentedControl::setDividerImage(ImagePtr image, uint32_t leftState, uint32_t rightState) {
  setOrErase(looks_.dividerImages, {leftState, rightState}, std::move(image));
  setNeedsDisplay();
}

ImagePtr SegmentedControl::dividerImage(uint32_t leftState, uint32_t rightState) const {
  return find(looks_.dividerImages, {leftState, rightState}).value_or(nullptr);
}

// No value erases the entry, and drawRect then goes back to the control's own title colours and
// font for that state.
void SegmentedControl::setTitleTextAttributes(std::optional<TitleAttributes> attributes, uint32_t state) {
  if (attributes) {
    looks_.titleAttributes[state] = std::move(*attributes);
  } else {
    looks_.titleAttributes.erase(state);
  }
  setNeedsDisplay();
}

std::optional<SegmentedControl::TitleAttributes> SegmentedControl::titleTextAttributes(uint32_t state) const {
  return find(looks_.titleAttributes, state);
}

// Four segments in a width of 320 are 80 each, so segment 2 starts 160 from the left. The range
// check comes first, so a control with no segments never reaches the division.
Rect SegmentedControl::rectForSegment(int segment) const {
  const Rect b = bounds();
  if (segment < 0 || segment >= numberOfSegments()) return Rect{};
  float w = b.width() / static_cast<float>(numberOfSegments());
  return {b.x() + w * static_cast<float>(segment), b.y(), w, b.height()};
}

int SegmentedControl::segmentAt(Point p) const {
  for (int i = 0; i < numberOfSegments(); ++i) {
    if (rectForSegment(i).contains(p)) return i;
  }
  return NoSegment;
}

Rect SegmentedControl::indicatorFrame() const {
  Rect r = rectForSegment(selected_);
  float y = indicatorLocation_ == IndicatorLocation::Top ? r.y() : r.maxY() - indicatorHeight_;
  return {r.x(), y, r.width(), indicatorHeight_};
}

void SegmentedControl::layoutSubviews() {
  bool shown = style_ == SelectionStyle::Stripe && selected_ != NoSegment && (!momentary_ || pressed_ != NoSegment);
  indicator_->setHidden(!shown);
  if (!shown) return;
  Rect target = indicatorFrame();
  // The stripe slides only after a tap and only from a frame that has a width; otherwise it would
  // grow out of nothing on first showing. Clearing the flag below lets later layouts, such as a
  // resize, place it at once.
  if (slideIndicator_ && indicator_->frame().width() > 0) {
    View::animate(0.2, [&] { indicator_->setFrame(target); });
  } else {
    indicator_->setFrame(target);
  }
  slideIndicator_ = false;
}

bool SegmentedControl::beginTracking(Point p) {
  pressed_ = segmentAt(p);
  setNeedsDisplay();
  return pressed_ != NoSegment;
}

// The finger may wander without ending the touch; pressed_ keeps the segment first hit, and
// endTracking compares the release against it.
bool SegmentedControl::continueTracking(Point) { return true; }

void SegmentedControl::cancelTracking() {
  pressed_ = NoSegment;
  setNeedsDisplay();
}

void SegmentedControl::endTracking(Point p, bool) {
  // Holds a reference to the control until the method returns, since an action handler may drop
  // the last other one and members are still used after the momentary send.
  std::shared_ptr<View> keep = self();
  int tapped = segmentAt(p);
  // Must be worked out before pressed_ is reset on the next line.
  bool sameAsPressed = tapped == pressed_;
  pressed_ = NoSegment;
  if (tapped == NoSegment || !sameAsPressed) {
    setNeedsDisplay();
    return;
  }
  if (momentary_) {
    // The index is set only while the actions run, so handlers can read which segment was tapped,
    // and is cleared afterwards.
    selected_ = tapped;
    sendActionsForControlEvents(ValueChanged);
    selected_ = NoSegment;
    refresh();
    return;
  }
  // Tapping the selected segment again sends nothing; the redraw only removes the pressed state.
  if (tapped == selected_) {
    setNeedsDisplay();
    return;
  }
  selected_ = tapped;
  slideIndicator_ = true;
  refresh();
  sendActionsForControlEvents(ValueChanged);
}

void SegmentedControl::drawRect(GraphicsContext& ctx, const Rect&) {
  const Rect b = bounds();
  const int n = numberOfSegments();
  const bool imaged = !looks_.backgroundImages.empty();
  const bool box = style_ == SelectionStyle::Box && !imaged;
  auto stateOf = [&](int i) -> uint32_t { return i == selected_ ? Selected : Normal; };
  if (box) {
    ctx.setStrokeColor(tint_);
    ctx.setLineWidth(1);
    // Inset by half the line width so that the whole 1-point stroke falls inside the bounds.
    ctx.addRoundedRect(b.insetBy(0.5f, 0.5f), 4);
    ctx.strokePath();
  }
  for (int i = 0; i < n; ++i) {
    Rect r = rectForSegment(i);
    const uint32_t state = stateOf(i);
    bool on = i == selected_ || i == pressed_;
    if (imaged) {
      ImagePtr image = backgroundImageForState(state);
      // A state without an image of its own uses the Normal one.
      ctx.drawImage(image ? image : backgroundImageForState(Normal), r);
    } else if (box && on) {
      ctx.saveState();
      // Clipping to the outline keeps the square fills of the end segments inside the rounded
      // corners; the saved state is restored so that dividers and titles are not clipped.
      ctx.addRoundedRect(b.insetBy(0.5f, 0.5f), 4);
      ctx.clip();
      ctx.setFillColor(i == selected_ ? tint_ : tint_.withAlpha(0.2f));
      ctx.fillRect(r);
      ctx.restoreState();
    }
    if (i > 0) {
      // Drawn once the backgrounds on both sides are down, and centred on their boundary: a
      // divider 10 wide at x 80 covers 75 to 85.
      if (ImagePtr divider = dividerImage(stateOf(i - 1), state)) {
        const float w = divider->size().width;
        ctx.drawImage(divider, {r.x() - w / 2, b.y(), w, b.height()});
      } else if (box) {
        ctx.setFillColor(tint_);
        ctx.fillRect({r.x() - 0.5f, b.y(), 1, b.height()});
      }
    }
    const std::optional<TitleAttributes> attributes = titleTextAttributes(state);
    Color c = i == selected_ ? selectedTitleColor_.value_or(Color::white())
                             : titleColor_.value_or(style_ == SelectionStyle::Box ? tint_ : Color::black());
    // A colour in the state's attributes wins over the title colour setters, which win over the
    // defaults.
    if (attributes && attributes->textColor) c = *attributes->textColor;
    const Font& font = attributes && attributes->font ? *attributes->font : font_;
    if (!isEnabled()) c = c.withAlpha(c.a * 0.4f);
    float h = font.lineHeight();
    ctx.setFillColor(c);
    // Leaves 2 points free on each side; the width stops at zero for segments narrower than 4
    // points.
    ctx.drawText(titles_[static_cast<size_t>(i)], Rect{r.x() + 2, r.midY() - h / 2, std::max(0.0f, r.width() - 4), h},
                 font, LineBreakMode::TruncateTail, TextAlignment::Center, 1);
  }
}

}  // namespace pf
