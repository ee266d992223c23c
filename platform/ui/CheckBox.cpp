/*
 * Draws a tick box from the checked and enabled state and lets the user turn it over. A finished
 * touch reaches endTracking, which flips the state, asks for a redraw and sends ValueChanged,
 * while setChecked changes and redraws without the event. The text label is made only when first
 * asked for, and both layout and drawing take the box's place from boxRect, so the two stay in
 * step.
 */
#include "platform/ui/CheckBox.h"

#include <algorithm>

namespace pf {

CheckBox::CheckBox(const Rect& frame, int style, bool checked) : Control(frame), checked_(checked), style_(style) {
  setOpaque(false);
}

void CheckBox::setChecked(bool checked) {
  if (checked_ == checked) return;
  checked_ = checked;
  setNeedsDisplay();
}

std::shared_ptr<Label> CheckBox::textLabel() {
  if (!label_) {
    label_ = std::make_shared<Label>();
    label_->setFont(Font::systemFont(14));
    // The label takes no touches itself, so a tap on the text counts as a tap on the whole
    // control.
    label_->setUserInteractionEnabled(false);
    addSubview(label_);
    setNeedsLayout();
  }
  return label_;
}

void CheckBox::setText(std::string text) { textLabel()->setText(std::move(text)); }

Rect CheckBox::boxRect() const {
  const Rect b = bounds();
  // A small frame shrinks the box: a height of 12 gives a 12-point box, while 180 by 30 gives 20
  // points, centred at y 5.
  const float side = std::min({kBoxSize, b.width(), b.height()});
  return {b.x(), b.midY() - side / 2, side, side};
}

void CheckBox::layoutSubviews() {
  if (!label_) return;
  const Rect box = boxRect();
  const float x = box.maxX() + kTextGap;
  label_->setFrame({x, 0, std::max(0.0f, bounds().width() - x), bounds().height()});
}

void CheckBox::endTracking(Point, bool inside) {
  if (!inside) return;
  // The state flips before the event goes out, so an action that calls isChecked reads the new
  // value.
  checked_ = !checked_;
  setNeedsDisplay();
  sendActionsForControlEvents(ValueChanged);
}

void CheckBox::drawRect(GraphicsContext& ctx, const Rect&) {
  // The one-point inset leaves room for the border stroke, which straddles its path; a 20-point
  // box is painted 18 wide.
  const Rect box = boxRect().insetBy(1, 1);
  if (box.width() <= 0) return;
  const float r = box.width() / 5;
  if (checked_) {
    ctx.setFillColor(Color::rgb255(0, 122, 255));
    ctx.addRoundedRect(box, r);
    ctx.fillPath();
    const float s = box.width();
    ctx.setStrokeColor(Color::white());
    ctx.setLineWidth(std::max(1.5f, s / 9));
    ctx.setLineCap(LineCap::Round);
    ctx.setLineJoin(LineJoin::Round);
    ctx.moveTo(box.x() + s * 0.22f, box.y() + s * 0.52f);
    ctx.lineTo(box.x() + s * 0.42f, box.y() + s * 0.72f);
    ctx.lineTo(box.x() + s * 0.78f, box.y() + s * 0.3f);
    ctx.strokePath();
  } else {
    ctx.setFillColor(Color::white());
    ctx.addRoundedRect(box, r);
    ctx.fillPath();
    ctx.setStrokeColor(Color::white(0.6f, 1));
    ctx.setLineWidth(1);
    ctx.addRoundedRect(box, r);
    ctx.strokePath();
  }
  if (!isEnabled()) {
    // Half-transparent white over the finished box fades it while the control is disabled.
    ctx.setFillColor(Color::white(1, 0.5f));
    ctx.fillRect(box);
  }
}

}  // namespace pf
