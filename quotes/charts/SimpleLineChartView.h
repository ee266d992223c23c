#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"

// Colours, font and scale options of a simple line chart.
struct SimpleLineChartConf {
  pf::Color backgroundColor = pf::Color::black();
  // Chart name, point names, key text, and scale texts of zero or not coloured by sign.
  pf::Color scaleTextColor = pf::Color::white();
  pf::Color scaleLineColor = pf::Color::rgb255(0, 121, 206);  // frame and grid
  pf::Color lineColor = pf::Color::yellow();
  pf::Font textFont = pf::Font::boldSystemFont(11);
  bool isPercent = true;  // scale texts as percentages, else short numbers
  pf::Color percPositiveColor;
  pf::Color percNagtiveColor;
  bool showNag = true;  // a scale symmetric about zero, else fixed from 0 to 1
  pf::Color markColor = pf::Color::yellow();

  SimpleLineChartConf();
};

// One point: a name and a value (with percentages a fraction, 0.05 is 5 %).
struct SimpleLineChartItem {
  std::string itemName;
  float itemValueF = 0;
};

// One polyline through evenly spaced points over an eleven-level scale
// symmetric about zero (at least ±0.15), the first and last point names
// under the plot, the chart's name top left and a key and mark top right.
// No touches. The layout is worked out again only by updateItems and
// updateChart, not when the frame changes.
class SimpleLineChartView : public pf::View {
 public:
  // A chart of the default configuration without points, name or mark.
  explicit SimpleLineChartView(const pf::Rect& frame);
  // A null configuration means the defaults.
  SimpleLineChartView(const pf::Rect& frame, std::vector<SimpleLineChartItem> items, std::string chartName,
                      std::string chartMark, std::shared_ptr<SimpleLineChartConf> conf = nullptr);

  void updateItems(std::vector<SimpleLineChartItem> items);
  void updateChart();

  float getXfromIndex(int index) const;
  float getYfromValue(float value) const;

  const std::string& chartName() const { return chartName_; }
  void setChartName(std::string name) { chartName_ = std::move(name); }
  const std::string& chartMarkKey() const { return chartMarkKey_; }
  void setChartMarkKey(std::string key) { chartMarkKey_ = std::move(key); }
  const std::string& chartMark() const { return chartMark_; }
  void setChartMark(std::string mark) { chartMark_ = std::move(mark); }
  const std::vector<SimpleLineChartItem>& items() const { return items_; }
  void setItems(std::vector<SimpleLineChartItem> items) { items_ = std::move(items); }
  const std::shared_ptr<SimpleLineChartConf>& conf() const { return conf_; }
  void setConf(std::shared_ptr<SimpleLineChartConf> conf);

  float maxValue() const { return maxValue_; }
  float minValue() const { return minValue_; }
  float xLength() const { return xLength_; }
  float yLength() const { return yLength_; }

  void drawRect(pf::GraphicsContext& ctx, const pf::Rect& dirty) override;
  void drawScale(pf::GraphicsContext& ctx);
  void drawMainLine(pf::GraphicsContext& ctx);

 private:
  std::string chartName_;
  std::string chartMarkKey_;
  std::string chartMark_;
  std::vector<SimpleLineChartItem> items_;
  pf::Point pointZero_;
  pf::Rect curFrame_;
  float xLength_ = 0;
  float yLength_ = 0;
  int itemCount_ = 0;
  float maxValue_ = 0;
  float minValue_ = 0;
  float itemCenterDis_ = 0;
  float pixPerValue_ = 0;
  std::shared_ptr<SimpleLineChartConf> conf_;
};
