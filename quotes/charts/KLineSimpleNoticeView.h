#pragma once

#include <string>

#include "platform/ui/View.h"

// The hint box of the K-line chart: date, open, high, low, close, volume,
// amount and the bar's change from its open to its close, one row each.
class KLineSimpleNoticeView : public pf::View {
 public:
  explicit KLineSimpleNoticeView(const pf::Rect& frame = {}) : pf::View(frame) {}

  // Date text, then open, close, high, low, volume and amount.
  void updateItemDate(std::string date, float startP, float endP, float highP, float lowP, float vol, float pri);

  std::string date;
  float startP = 0;
  float endP = 0;
  float highP = 0;
  float lowP = 0;
  float vol = 0;
  float pri = 0;

  void drawRect(pf::GraphicsContext& ctx, const pf::Rect& dirty) override;
};
