#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/View.h"

// The hint box of the time-line charts' cross-hair: five rows of a label
// and its value (time, price, average price, change in percent, minute
// volume) for one minute, against the previous close.
class TimeLineSimpleNoticeView : public pf::View {
 public:
  explicit TimeLineSimpleNoticeView(const pf::Rect& frame = {}) : pf::View(frame) {}

  // Stores the minute's values and asks for a redraw.
  void updateItem(int32_t curMinute, float curPrice, float totalPrice, float avePrice, float vol, float origin);

  void drawRect(pf::GraphicsContext& ctx, const pf::Rect& dirty) override;

  // "9:30", "13:00", "15:05": hours, then minutes with a leading zero below 10.
  static std::string timeText(int32_t minuteOfDay);

  int32_t curTime = 0;  // minute of the day
  float curP = 0;
  float totalPrice = 0;  // kept, not shown
  float avePrice = 0;
  float vol = 0;
  float originP = 0;  // previous close
};
