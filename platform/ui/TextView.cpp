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
    const Rect b = bounds();
    ctx.setFillColor(owner_->textColor_);
    ctx.drawText(owner_->text_, Rect{kSideInset, kTopInset, std::max(0.0f, b.width() - 2 * kSideInset), 0},
                 owner_->font_, LineBreakMode::WordWrap, owner_->alignment_);
  }
  TextView* owner_;
};

TextView::TextView(const Rect& frame) : ScrollView(frame) {
  setBackgroundColor(Color::white());
  setAlwaysBounceVertical(true);
  body_ = std::make_shared<Body>(this);
  addSubview(body_);
}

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

float TextView::textHeight() const {
  if (text_.empty()) return 0;
  float w = std::max(1.0f, bounds().width() - 2 * kSideInset);
  return measureText(text_, font_, Size{w, 0}, LineBreakMode::WordWrap).height;
}

Size TextView::sizeThatFits(Size size) const {
  float w = size.width > 0 ? size.width : bounds().width();
  float h =
      text_.empty()
          ? 0
          : measureText(text_, font_, Size{std::max(1.0f, w - 2 * kSideInset), 0}, LineBreakMode::WordWrap).height;
  return {w, h + 2 * kTopInset};
}

void TextView::layoutSubviews() {
  const Rect b = bounds();
  float h = textHeight() + 2 * kTopInset;
  body_->setFrame({0, 0, b.width(), std::max(h, b.height())});
  setContentSize({b.width(), h});
}

}  // namespace pf
