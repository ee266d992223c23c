#pragma once

#include "platform/ui/View.h"

namespace pf {

// A thin bar filled from the left by the progress, 0 to 1 (values outside
// are clamped).
class ProgressView : public View {
 public:
  explicit ProgressView(const Rect& frame = {});

  float progress() const { return progress_; }
  void setProgress(float progress, bool animated = false);
  void setProgressTintColor(const Color& color);
  void setTrackTintColor(const Color& color);

  Size sizeThatFits(Size size) const override { return {size.width > 0 ? size.width : bounds().width(), 2}; }
  void drawRect(GraphicsContext& ctx, const Rect& dirty) override;

 private:
  float progress_ = 0;
  Color tint_ = Color::rgb255(0, 122, 255);
  Color track_ = Color::rgb255(183, 183, 183);
};

}  // namespace pf
