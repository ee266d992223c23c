/*
 * Shows a text inside a scroll view and keeps the scrollable height in step with it. Each setter
 * stores its value and marks layout and drawing stale. The layout pass then sizes an inner body
 * view and the content from the summed paragraph heights, and the body's draw pass splits and
 * measures the text again to place each paragraph. Both passes rely on the same splitting and
 * measuring, so they agree only while they use the same width.
 */
#include "platform/ui/TextView.h"

#include <algorithm>

namespace pf {

// The drawn text, as tall as the text.
class TextView::Body : public View {
 public:
  explicit Body(TextView* owner) : owner_(owner) {
    setUserInteractionEnabled(false);
    setOpaque(false);
  }
  void drawRect(GraphicsContext& ctx, const Rect&) override {
    if (!owner_ || owner_->text_.empty()) return;
    const float w = std::max(0.0f, bounds().width() - 2 * kSideInset);
    ctx.setFillColor(owner_->textColor_);
    // A paragraph at a time, each under the one before: the same lines as
    // the whole text would give, and each paragraph a text of its own.
    float y = kTopInset;
    for (const auto& [paragraph, height] : owner_->paragraphs(w)) {
      if (!paragraph.empty()) {
        ctx.drawText(paragraph, Rect{kSideInset, y, w, 0}, owner_->font_, LineBreakMode::WordWrap, owner_->alignment_);
      }
      y += height;
    }
  }
  // A plain back pointer, because the text view holds the body through a shared pointer and an
  // owning one here would make a cycle.
  TextView* owner_;
};

TextView::TextView(const Rect& frame) : ScrollView(frame) {
  setBackgroundColor(Color::white());
  setAlwaysBounceVertical(true);
  body_ = std::make_shared<Body>(this);
  addSubview(body_);
}

// The body is shared and may outlive this view, so its back pointer is cleared and a later draw
// returns early.
TextView::~TextView() { static_cast<Body&>(*body_).owner_ = nullptr; }

void TextView::changed() {
  setNeedsLayout();
  body_->setNeedsDisplay();
}

void TextView::setText(std::string text) {
  text_ = std::move(text);
  changed();
}

void TextView::setFont(const Font& font) {
  font_ = font;
  changed();
}

void TextView::setTextColor(const Color& color) {
  textColor_ = color;
  changed();
}

void TextView::setTextAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  changed();
}

std::vector<std::pair<std::string, float>> TextView::paragraphs(float width) const {
  std::vector<std::pair<std::string, float>> out;
  if (text_.empty()) return out;
  const float w = std::max(1.0f, width);
  // An empty paragraph is one empty line.
  const float emptyLine = measureText(" ", font_, Size{w, 0}, LineBreakMode::WordWrap).height;
  size_t start = 0;
  while (true) {
    size_t end = text_.find('\n', start);
    // A text ending in a break yields a last empty paragraph: "a\r\n\nb\n" gives "a", "", "b" and
    // "".
    std::string paragraph = text_.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
    const float h =
        paragraph.empty() ? emptyLine : measureText(paragraph, font_, Size{w, 0}, LineBreakMode::WordWrap).height;
    // The height is taken before this line because the move empties the paragraph.
    out.emplace_back(std::move(paragraph), h);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

float TextView::textHeight() const {
  float h = 0;
  for (const auto& paragraph : paragraphs(bounds().width() - 2 * kSideInset)) h += paragraph.second;
  return h;
}

Size TextView::sizeThatFits(Size size) const {
  // A width of zero or less means the current width.
  float w = size.width > 0 ? size.width : bounds().width();
  float h = 0;
  for (const auto& paragraph : paragraphs(w - 2 * kSideInset)) h += paragraph.second;
  return {w, h + 2 * kTopInset};
}

void TextView::layoutSubviews() {
  const Rect b = bounds();
  float h = textHeight() + 2 * kTopInset;
  // The body fills at least the view, but the content keeps the text's height: 20 points of text
  // in a view 100 high give a body of 100 and a content of 36.
  body_->setFrame({0, 0, b.width(), std::max(h, b.height())});
  setContentSize({b.width(), h});
}

}  // namespace pf
