#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// Colours of a money-flow chart.
struct MFIChartConf {
  pf::Color backgroundColor;
  pf::Color fontAndScaleColor = pf::Color::black();  // title, unit and dates

  MFIChartConf();
};

// One day's net flow of the main funds, in 10,000 yuan (negative: out).
struct MFIChartItem {
  float itemValue = 0;
  std::string itemDate;  // shown unchanged under the bar
};

// Bars of the main funds' net flow over the last days around a zero line,
// inflows up in red, outflows down in green, each with its amount and date,
// under the title "最近5日主力增减仓" with a unit text and a legend. A finger
// shows the touched day's date and amount with a vertical marker. The
// records and the layout are fixed at construction.
class MFIChartView : public pf::View {
 public:
  // A null configuration means the defaults.
  MFIChartView(const pf::Rect& frame, std::vector<MFIChartItem> items, std::shared_ptr<MFIChartConf> conf = nullptr);

  float getYfromValue(float value) const;

  pf::Point pointZero() const { return pointZero_; }
  float itemCenterDistance() const { return itemCenterDistance_; }
  float itemWidth() const { return itemWidth_; }
  float maxValuePos() const { return maxValue_pos_; }
  float minValueNag() const { return minValue_nag_; }
  float minValuePos() const { return minValue_pos_; }
  float maxValueNag() const { return maxValue_nag_; }

  const std::vector<MFIChartItem>& items() const { return items_; }
  const std::shared_ptr<MFIChartConf>& conf() const { return conf_; }
  const std::shared_ptr<pf::View>& noticeLine() const { return noticeLine_; }
  const std::shared_ptr<pf::Label>& noticeNum() const { return noticeNum_; }

  void drawRect(pf::GraphicsContext& ctx, const pf::Rect& dirty) override;
  void drawDateScaleContext(pf::GraphicsContext& ctx, int index);
  void drawDateWordContext(pf::GraphicsContext& ctx);
  void drawItemFrame(pf::GraphicsContext& ctx);
  // A value "%d" left of the plot with a dashed line across at its height.
  void drawValueScale(float value, pf::GraphicsContext& ctx);

  void touchesBegan(const pf::TouchSet& touches, const pf::Event& event) override;
  void touchesMoved(const pf::TouchSet& touches, const pf::Event& event) override;
  void touchesEnded(const pf::TouchSet& touches, const pf::Event& event) override;
  void touchesCancelled(const pf::TouchSet& touches, const pf::Event& event) override;

 private:
  // The values span nothing (no records, or all 0): only the texts are drawn.
  bool hasScale() const { return valuePerPix_ > 0; }
  float itemX(int index) const;
  void updateNotice(pf::Point p);
  void removeNotice();

  std::vector<MFIChartItem> items_;
  std::shared_ptr<pf::View> noticeLine_;
  std::shared_ptr<pf::Label> noticeNum_;
  pf::Point pointZero_;
  float itemCount_ = 0;
  float maxValue_pos_ = 0;
  float minValue_pos_ = 0;
  float maxValue_nag_ = 0;
  float minValue_nag_ = 0;
  float xLenght_ = 0;
  float yLenght_ = 0;
  float itemCenterDistance_ = 0;
  float itemWidth_ = 0;
  double valuePerPix_ = 0;
  pf::Font noticeFont_ = pf::Font::systemFont(11);
  std::shared_ptr<MFIChartConf> conf_;
};
