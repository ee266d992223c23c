#pragma once

#include <cstdint>

#include "platform/ui/View.h"

// The hint box of the older time-line chart: the touched minute's time,
// price, amount, average price and volume, white on the bundle's hint
// background.
class TimeLineNoticeView : public pf::View {
 public:
  explicit TimeLineNoticeView(const pf::Rect& frame);

  // Minute of the day, then price, amount, average price and volume.
  void updateItem(int32_t curTime, float curPrice, float totalPrice, float avePrice, float vol);

  int32_t curTime() const { return curTime_; }
  float curP() const { return curP_; }
  float totalPrice() const { return totalPrice_; }
  float avePrice() const { return avePrice_; }
  float vol() const { return vol_; }
  bool isSetBg() const { return isSetBg_; }

  void drawRect(pf::GraphicsContext& ctx, const pf::Rect& dirty) override;

 private:
  int32_t curTime_ = 0;
  float curP_ = 0;
  float totalPrice_ = 0;
  float avePrice_ = 0;
  float vol_ = 0;
  bool isSetBg_ = false;
};
