#include "platform/ui/SegmentedControl.h"

#include <algorithm>

namespace pf {

SegmentedControl::SegmentedControl(std::vector<std::string> titles, const Rect& frame)
    : Control(frame), titles_(std::move(titles)) {
  setOpaque(false);
  indicator_ = std::make_shared<View>();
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
  if (selected_ >= index) ++selected_;
  refresh();
}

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

bool SegmentedControl::continueTracking(Point) { return true; }

void SegmentedControl::cancelTracking() {
  pressed_ = NoSegment;
  setNeedsDisplay();
}

void SegmentedControl::endTracking(Point p, bool) {
  std::shared_ptr<View> keep = self();
  int tapped = segmentAt(p);
  bool sameAsPressed = tapped == pressed_;
  pressed_ = NoSegment;
  if (tapped == NoSegment || !sameAsPressed) {
    setNeedsDisplay();
    return;
  }
  if (momentary_) {
    selected_ = tapped;
    sendActionsForControlEvents(ValueChanged);
    selected_ = NoSegment;
    refresh();
    return;
  }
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
  const bool box = style_ == SelectionStyle::Box;
  if (box) {
    ctx.setStrokeColor(tint_);
    ctx.setLineWidth(1);
    ctx.addRoundedRect(b.insetBy(0.5f, 0.5f), 4);
    ctx.strokePath();
  }
  for (int i = 0; i < n; ++i) {
    Rect r = rectForSegment(i);
    bool on = i == selected_ || i == pressed_;
    if (box && on) {
      ctx.saveState();
      ctx.addRoundedRect(b.insetBy(0.5f, 0.5f), 4);
      ctx.clip();
      ctx.setFillColor(i == selected_ ? tint_ : tint_.withAlpha(0.2f));
      ctx.fillRect(r);
      ctx.restoreState();
    }
    if (box && i > 0) {
      ctx.setFillColor(tint_);
      ctx.fillRect({r.x() - 0.5f, b.y(), 1, b.height()});
    }
    Color c =
        box ? (i == selected_ ? selectedTitleColor_.value_or(Color::white()) : titleColor_.value_or(tint_))
            : (i == selected_ ? selectedTitleColor_.value_or(Color::white()) : titleColor_.value_or(Color::black()));
    if (!isEnabled()) c = c.withAlpha(c.a * 0.4f);
    float h = font_.lineHeight();
    ctx.setFillColor(c);
    ctx.drawText(titles_[static_cast<size_t>(i)], Rect{r.x() + 2, r.midY() - h / 2, std::max(0.0f, r.width() - 4), h},
                 font_, LineBreakMode::TruncateTail, TextAlignment::Center, 1);
  }
}

}  // namespace pf
