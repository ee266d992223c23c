#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextLayout.h"

namespace pf {

// A read-only, scrolling block of text: the text is broken into lines at
// its line breaks and at words to the view's width less 5 points on each
// side (each paragraph drawn as a text of its own), starts 8 points
// from the top, and the content size follows its height (plus 8 below),
// so a long text scrolls. Editing is not offered (editable stays a flag
// for callers); data detectors are kept as a flag too.
class TextView : public ScrollView {
 public:
  static constexpr float kTopInset = 8;
  static constexpr float kSideInset = 5;

  explicit TextView(const Rect& frame = {});
  ~TextView() override;

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  const Color& textColor() const { return textColor_; }
  void setTextColor(const Color& color);
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment);
  bool isEditable() const { return editable_; }
  void setEditable(bool editable) { editable_ = editable; }
  bool isSelectable() const { return selectable_; }
  void setSelectable(bool selectable) { selectable_ = selectable; }
  unsigned dataDetectorTypes() const { return detectors_; }
  void setDataDetectorTypes(unsigned types) { detectors_ = types; }

  // The text's own height at the current width.
  float textHeight() const;
  Size sizeThatFits(Size size) const override;
  void layoutSubviews() override;

 private:
  class Body;
  void changed();
  // The text's paragraphs (split at line breaks) and the height of each
  // at a width.
  std::vector<std::pair<std::string, float>> paragraphs(float width) const;

  std::string text_;
  Font font_ = Font::systemFont(12);
  Color textColor_ = Color::black();
  TextAlignment alignment_ = TextAlignment::Left;
  bool editable_ = false;
  bool selectable_ = true;
  unsigned detectors_ = 0;
  std::shared_ptr<View> body_;
};

}  // namespace pf
