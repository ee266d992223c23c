#pragma once

#include "platform/ui/View.h"

// A horizontal capsule progress bar: a two-tone track (upper half at 70 %
// alpha), an outline, and a filled part (upper half at 78 %) that grows
// from the left cap. The filled share is (current - min) / (max - min);
// nothing is filled when max is not above min.
class UICustomProgressBar : public pf::View {
 public:
  explicit UICustomProgressBar(const pf::Rect& frame = {});

  float minValue() const { return minValue_; }
  void setMinValue(float value);
  float maxValue() const { return maxValue_; }
  void setMaxValue(float value);
  float currentValue() const { return currentValue_; }
  void setCurrentValue(float value);
  const pf::Color& lineColor() const { return lineColor_; }
  void setLineColor(const pf::Color& color);
  const pf::Color& progressRemainingColor() const { return remainingColor_; }
  void setProgressRemainingColor(const pf::Color& color);
  const pf::Color& progressColor() const { return progressColor_; }
  void setProgressColor(const pf::Color& color);
  void setNewRect(const pf::Rect& rect);

  // The filled share, 0 when the range is empty.
  float fillFraction() const;

  void drawRect(pf::GraphicsContext& ctx, const pf::Rect& dirty) override;

 private:
  float minValue_ = 0;
  float maxValue_ = 1;
  float currentValue_ = 0;
  pf::Color lineColor_ = pf::Color::white();
  pf::Color remainingColor_ = pf::Color::lightGray();
  pf::Color progressColor_ = pf::Color::darkGray();
};
