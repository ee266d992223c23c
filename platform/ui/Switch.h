#pragma once

#include "platform/ui/Control.h"

namespace pf {

// An on/off switch of 51 × 31 points: a tap turns it over and sends
// ValueChanged; setOn changes it without sending anything.
class Switch : public Control {
 public:
  static constexpr Size kSize{51, 31};

  explicit Switch(const Rect& frame = {});

  bool isOn() const { return on_; }
  void setOn(bool on, bool animated = false);
  const Color& onTintColor() const { return onTint_; }
  void setOnTintColor(const Color& color);
  const Color& tintColor() const { return tint_; }
  void setTintColor(const Color& color);
  const Color& thumbTintColor() const { return thumbTint_; }
  void setThumbTintColor(const Color& color);

  Size sizeThatFits(Size) const override { return kSize; }
  void drawRect(GraphicsContext& ctx, const Rect& dirty) override;

 protected:
  void endTracking(Point p, bool inside) override;

 private:
  bool on_ = false;
  Color onTint_ = Color::rgb255(76, 217, 100);
  Color tint_ = Color::rgb255(229, 229, 229);
  Color thumbTint_ = Color::white();
};

}  // namespace pf
