#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"

// Colours, fonts and slice palette of a pie chart.
struct PieChartConf {
  pf::Color bgColor = pf::Color::clear();
  pf::Color fontScaleColor = pf::Color::white();      // disc outline and chart name
  pf::Color pieBgColor = pf::Color::gray();           // the disc under the slices
  pf::Font titleFont = pf::Font::boldSystemFont(10);  // slice labels
  pf::Font percFont = pf::Font::boldSystemFont(14);   // kept for callers; not drawn
  pf::Color percColor = pf::Color::black();           // kept for callers; not drawn
  std::vector<pf::Color> colors;                      // for slices without a colour, by index

  PieChartConf();
};

// One slice. A new slice has the clear colour; no colour (nullopt) takes
// the palette's colour of the slice's index at the next draw, and keeps it.
struct PieChartItem {
  std::string itemName;
  float itemValue = 0;  // shares are taken of the sum of all values
  std::optional<pf::Color> itemColor = pf::Color::clear();
};

// Receives taps on a pie chart.
class PieChartDelegate {
 public:
  virtual ~PieChartDelegate() = default;
  // A touch ended strictly inside the chart; `userData` is the chart's.
  virtual void pieChartViewDidClick(const nlohmann::json& /*userData*/) {}
};

// A ring-shaped pie of named slices, from 3 o'clock counter-clockwise,
// around a dark centre disc reading "今日资金" over "Capital Flows"; each
// slice labelled outside the pie with its share and name, the chart's name
// top left. Geometry and palette colours are worked out at every draw.
class PieChartView : public pf::View {
 public:
  // A null configuration means the defaults.
  PieChartView(const pf::Rect& frame, std::shared_ptr<PieChartConf> conf, std::string chartName);

  void updateItems(std::vector<PieChartItem> items);
  void calculateArgs();

  // The point `distance` from the centre towards the middle of slice
  // `index` (worked out by the last calculateArgs).
  pf::Point getPointForItem(size_t index, float distance) const;
  pf::Point getPointForItem(size_t index) const { return getPointForItem(index, radius_); }

  pf::Point pointZero() const { return pointZero_; }
  float radius() const { return radius_; }
  float totalValue() const { return totalValue_; }

  const std::string& chartName() const { return chartName_; }
  void setChartName(std::string name) { chartName_ = std::move(name); }
  std::shared_ptr<PieChartDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PieChartDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::vector<PieChartItem>& items() const { return items_; }
  std::vector<PieChartItem>& items() { return items_; }
  void setItems(std::vector<PieChartItem> items) { items_ = std::move(items); }
  const nlohmann::json& userData() const { return userData_; }
  void setUserData(nlohmann::json data) { userData_ = std::move(data); }
  const std::shared_ptr<PieChartConf>& conf() const { return conf_; }
  void setConf(std::shared_ptr<PieChartConf> conf);

  void drawRect(pf::GraphicsContext& ctx, const pf::Rect& dirty) override;
  void drawAllArcs(pf::GraphicsContext& ctx);
  void drawScaleAndValue(pf::GraphicsContext& ctx);
  // One slice's label "name share%" with its pointer.
  void drawScaleAndValue(pf::GraphicsContext& ctx, size_t index);

  void touchesEnded(const pf::TouchSet& touches, const pf::Event& event) override;

 private:
  // The direction of the middle of slice `index`.
  float middleAngle(size_t index) const;
  bool hasShares() const;
  void drawRing(pf::GraphicsContext& ctx);

  std::string chartName_;
  std::weak_ptr<PieChartDelegate> delegate_;
  std::vector<PieChartItem> items_;
  nlohmann::json userData_ = nlohmann::json::object();
  std::shared_ptr<PieChartConf> conf_;
  pf::Point pointZero_;
  float radius_ = 0;
  int32_t itemCount_ = 0;
  float totalValue_ = 0;
};
