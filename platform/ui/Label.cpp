/*
 * Measures and draws a text within the label's bounds. The setters store a value and ask for a
 * redraw, and nothing measured is cached: fontForDrawing works out the shrunken font afresh on
 * each call, textRect builds on it, and drawRect uses both. Sizing through sizeThatFits takes the
 * full font instead, so a label that shrinks its text still reports the size it would like to
 * have.
 */
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

namespace pf {

Label::Label(const Rect& frame) : View(frame) {
  setUserInteractionEnabled(false);
  setOpaque(false);
}

void Label::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  setNeedsDisplay();
}

void Label::setFont(const Font& font) {
  font_ = font;
  setNeedsDisplay();
}

void Label::setTextColor(const Color& color) {
  textColor_ = color;
  setNeedsDisplay();
}

void Label::setHighlightedTextColor(std::optional<Color> color) {
  highlightedTextColor_ = std::move(color);
  setNeedsDisplay();
}

void Label::setHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  setNeedsDisplay();
}

void Label::setEnabled(bool enabled) {
  enabled_ = enabled;
  setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  setNeedsDisplay();
}

void Label::setNumberOfLines(int lines) {
  // Negative counts become 0, which stands for no fixed limit.
  lines_ = std::max(0, lines);
  setNeedsDisplay();
}

void Label::setLineBreakMode(LineBreakMode mode) {
  mode_ = mode;
  setNeedsDisplay();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
  adjusts_ = adjusts;
  setNeedsDisplay();
}

void Label::setMinimumFontSize(float size) {
  minimumFontSize_ = std::max(0.0f, size);
  setNeedsDisplay();
}

void Label::setShadowColor(std::optional<Color> color) {
  shadowColor_ = std::move(color);
  setNeedsDisplay();
}

void Label::setShadowOffset(Size offset) {
  shadowOffset_ = offset;
  setNeedsDisplay();
}

Size Label::measure(const Font& font, float width) const {
  // A single line is measured unwrapped, so the given width plays no part and the result may be
  // wider than it.
  if (lines_ == 1) return measureText(text_, font);
  return measureText(text_, font, Size{width, 0}, mode_, lines_);
}

Font Label::fontForDrawing() const {
  const float width = bounds().width();
  // Shrinking needs exactly one line, some text and a positive width; in all other cases the set
  // font is used as it is.
  if (!adjusts_ || lines_ != 1 || text_.empty() || width <= 0) return font_;
  Font f = font_;
  // At least 1 point, so the loop ends even with a minimum of 0. From 15 points with a minimum of
  // 12 the last size tried is 12, because the next step, 11.5, lies below the floor.
  const float floor = std::max(1.0f, minimumFontSize_);
  while (measureText(text_, f).width > width && f.pointSize() - 0.5f >= floor) f = f.withSize(f.pointSize() - 0.5f);
  return f;
}

Rect Label::textRect() const {
  const Rect& b = bounds();
  Font f = fontForDrawing();
  Size s = lines_ == 1 ? measureText(text_, f) : measureText(text_, f, Size{b.width(), b.height()}, mode_, lines_);
  // Text that is cut counts as no wider than the bounds, which keeps the alignment offsets below
  // from going negative. In bounds 100 wide, a 40-point text starts 30 points in when centred and
  // 60 when aligned right.
  s.width = std::min(s.width, b.width());
  float x = b.x();
  if (alignment_ == TextAlignment::Center) x += (b.width() - s.width) / 2;
  if (alignment_ == TextAlignment::Right) x += b.width() - s.width;
  // A line taller than the bounds stays centred on them: the glyphs sit in
  // the middle of the line, so its empty top and bottom are what is cut.
  return {x, b.y() + (b.height() - s.height) / 2, s.width, s.height};
}

Size Label::sizeThatFits(Size size) const {
  if (text_.empty()) return {0, 0};
  return measure(font_, size.width > 0 ? size.width : 0);
}

void Label::drawRect(GraphicsContext& ctx, const Rect&) {
  if (text_.empty()) return;
  const Rect& b = bounds();
  const Font f = fontForDrawing();
  const Rect t = textRect();
  // The box spans the whole width so that alignment happens in it; only
  // the vertical position comes from the measured height.
  const float height = std::max(t.height(), f.lineHeight());
  // Centred on the middle of the bounds, so a box taller than the label sticks out equally above
  // and below.
  const Rect box{b.x(), b.midY() - height / 2, b.width(), height};
  const int maxLines = lines_;
  auto draw = [&](const Rect& r) { ctx.drawText(text_, r, f, mode_, alignment_, maxLines); };
  // The shadow goes first, so that the text is painted over it.
  if (shadowColor_ && !shadowColor_->isClear()) {
    ctx.setFillColor(*shadowColor_);
    draw(box.offsetBy(shadowOffset_.width, shadowOffset_.height));
  }
  Color c = textColor_;
  if (highlighted_ && highlightedTextColor_) c = *highlightedTextColor_;
  // Comes last, so grey wins over the highlighted colour when a label is both disabled and
  // highlighted.
  if (!enabled_) c = Color::gray();
  ctx.setFillColor(c);
  draw(box);
}

}  // namespace pf
