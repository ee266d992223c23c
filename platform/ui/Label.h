#pragma once

#include <optional>
#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/View.h"

namespace pf {

// A read-only text: one line or several, aligned left, centred or right,
// broken at words or characters or truncated, centred vertically in the
// bounds (also a line taller than they are, so that its glyphs show). A
// label takes no touches (interaction is off), has a clear background and
// the system font of 17 points unless told otherwise.
//
// Shrinking to fit: with adjustsFontSizeToFitWidth on a one-line label, a
// text wider than the bounds is drawn in the largest size (in steps of half
// a point, not below minimumFontSize) at which it fits; below that it is
// cut as the line-break mode says.
class Label : public View {
 public:
  explicit Label(const Rect& frame = {});

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  const Color& textColor() const { return textColor_; }
  void setTextColor(const Color& color);
  // Drawn instead of textColor while highlighted (a selected table row).
  const std::optional<Color>& highlightedTextColor() const { return highlightedTextColor_; }
  void setHighlightedTextColor(std::optional<Color> color);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);
  bool isEnabled() const { return enabled_; }
  // A disabled label draws its text grey.
  void setEnabled(bool enabled);
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment);
  // 0: as many lines as the height allows.
  int numberOfLines() const { return lines_; }
  void setNumberOfLines(int lines);
  LineBreakMode lineBreakMode() const { return mode_; }
  void setLineBreakMode(LineBreakMode mode);
  bool adjustsFontSizeToFitWidth() const { return adjusts_; }
  void setAdjustsFontSizeToFitWidth(bool adjusts);
  float minimumFontSize() const { return minimumFontSize_; }
  void setMinimumFontSize(float size);
  const std::optional<Color>& shadowColor() const { return shadowColor_; }
  void setShadowColor(std::optional<Color> color);
  Size shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(Size offset);

  // The font the text is drawn in now (smaller when shrunk to fit).
  Font fontForDrawing() const;
  // The rectangle the text takes, centred on the bounds (above and below
  // them when its line is taller than they are).
  Rect textRect() const;

  Size sizeThatFits(Size size) const override;
  void drawRect(GraphicsContext& ctx, const Rect& dirty) override;

 private:
  Size measure(const Font& font, float width) const;

  std::string text_;
  Font font_ = Font::systemFont(17);
  Color textColor_ = Color::black();
  std::optional<Color> highlightedTextColor_;
  bool highlighted_ = false;
  bool enabled_ = true;
  TextAlignment alignment_ = TextAlignment::Left;
  int lines_ = 1;
  LineBreakMode mode_ = LineBreakMode::TruncateTail;
  bool adjusts_ = false;
  float minimumFontSize_ = 0;
  std::optional<Color> shadowColor_;
  Size shadowOffset_{0, -1};
};

}  // namespace pf
