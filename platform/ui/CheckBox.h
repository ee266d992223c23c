#pragma once

#include <memory>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

namespace pf {

// The ready-made tick box: a square box at the left edge, centred up and
// down, with an optional text to its right. A tap inside turns it over and
// sends ValueChanged; setChecked changes it without sending anything.
//
// The style number of the original component is kept for callers (screens
// pass one); every style draws the same box: a grey border, and when
// checked a blue fill with a white tick.
class CheckBox : public Control {
 public:
  static constexpr float kBoxSize = 20;
  static constexpr float kTextGap = 6;

  explicit CheckBox(const Rect& frame = {}, int style = 0, bool checked = false);

  bool isChecked() const { return checked_; }
  void setChecked(bool checked);
  int style() const { return style_; }
  void setStyle(int style) { style_ = style; }
  // Made on first use, right of the box.
  std::shared_ptr<Label> textLabel();
  void setText(std::string text);

  // Where the box is drawn.
  Rect boxRect() const;
  void layoutSubviews() override;
  void drawRect(GraphicsContext& ctx, const Rect& dirty) override;

 protected:
  void endTracking(Point p, bool inside) override;

 private:
  bool checked_;
  int style_;
  std::shared_ptr<Label> label_;
};

}  // namespace pf
