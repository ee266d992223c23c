#pragma once

#include <string>

#include "platform/ui/View.h"

// The hint box of the older K-line chart: the touched bar's date, open,
// close, high, low and volume, white on the bundle's hint background. A
// date of more than 10 characters takes two lines.
class KLineNoticeView : public pf::View {
 public:
  explicit KLineNoticeView(const pf::Rect& frame);

  void updateItemDate(std::string date, float startP, float endP, float highP, float lowP, float vol);

  const std::string& date() const { return date_; }
  float startP() const { return startP_; }
  float endP() const { return endP_; }
  float highP() const { return highP_; }
  float lowP() const { return lowP_; }
  float vol() const { return vol_; }
  bool isSetBg() const { return isSetBg_; }

  void drawRect(pf::GraphicsContext& ctx, const pf::Rect& dirty) override;

 private:
  std::string date_;
  float startP_ = 0;
  float endP_ = 0;
  float highP_ = 0;
  float lowP_ = 0;
  float vol_ = 0;
  bool isSetBg_ = false;
};
