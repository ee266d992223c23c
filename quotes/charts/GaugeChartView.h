#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"

// Colours, range limits, font and scale divisions of a gauge.
struct GaugeChartConf {
  pf::Color lowColor;   // fraction below lowPerc
  pf::Color midColor;   // from lowPerc up to below midPerc
  pf::Color highColor;  // midPerc and above
  pf::Color bgColor = pf::Color::rgb255(68, 68, 68);
  pf::Color fontScaleColor = pf::Color::white();  // rim, dividers, scale texts, caption
  float lowPerc = 0.3f;
  float midPerc = 0.7f;
  float safeMinPerc = 0;     // kept for callers; not drawn
  float safeMaxPerc = 0.8f;  // kept for callers; not drawn
  pf::Font textFont = pf::Font::boldSystemFont(14);
  int32_t scalePartCount = 5;

  GaugeChartConf();
};

// Receives taps on a gauge.
class GaugeChartDelegate {
 public:
  virtual ~GaugeChartDelegate() = default;
  // A touch ended strictly inside the gauge; `userData` is the gauge's.
  virtual void gaugeChartDidClick(const nlohmann::json& /*userData*/) {}
};

// A half-circle gauge of one fraction (1.0 the full half circle): a dark
// half disc, a sector from the left end over the top coloured by the
// fraction's range, two range dividers, a percent scale round the rim, a
// caption with the value under the centre and a hub. The geometry follows
// the width at every draw; the height only needs room for the caption.
class GaugeChartView : public pf::View {
 public:
  // A null configuration means the defaults.
  GaugeChartView(const pf::Rect& frame, std::string title, std::shared_ptr<GaugeChartConf> conf = nullptr);

  // Not clamped: beyond 1 the sector runs on past the right end.
  void updateCurPercent(float percent);
  float curPerc() const { return curPerc_; }

  void calculateArgs();
  pf::Point getPointForPerc(float perc, float distance) const;
  pf::Point getPointForPerc(float perc) const { return getPointForPerc(perc, radius_); }
  // The colour of the current fraction's range.
  pf::Color levelColor() const;

  float radius() const { return radius_; }
  pf::Point zeroPoint() const { return zeroPoint_; }

  std::shared_ptr<GaugeChartDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<GaugeChartDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<GaugeChartConf>& conf() const { return conf_; }
  void setConf(std::shared_ptr<GaugeChartConf> conf);
  const std::string& curTitle() const { return curTitle_; }
  void setCurTitle(std::string title) { curTitle_ = std::move(title); }
  const nlohmann::json& userData() const { return userData_; }
  void setUserData(nlohmann::json data) { userData_ = std::move(data); }

  void drawRect(pf::GraphicsContext& ctx, const pf::Rect& dirty) override;
  // One scale text of `perc` (none for 1.0), turned to run along the rim;
  // outside the rim with a tick, or on the rim without.
  void drawScaleAndValue(pf::GraphicsContext& ctx, float perc, const pf::Font& font, bool isOutSide);

  void touchesBegan(const pf::TouchSet& touches, const pf::Event& event) override;
  void touchesEnded(const pf::TouchSet& touches, const pf::Event& event) override;
  void touchesCancelled(const pf::TouchSet& touches, const pf::Event& event) override;

 private:
  std::weak_ptr<GaugeChartDelegate> delegate_;
  std::shared_ptr<GaugeChartConf> conf_;
  float curPerc_ = 0;
  std::string curTitle_;
  nlohmann::json userData_ = nlohmann::json::object();
  pf::Point zeroPoint_;
  float radius_ = 0;
};

// A highlight over a gauge: a half disc of white at 40 % about a centre.
// The gauge itself never makes one.
class GaugeChartNoticeView : public pf::View {
 public:
  explicit GaugeChartNoticeView(const pf::Rect& frame);
  void drawShadowPoint(pf::Point center, float radius);
  pf::Point centerP() const { return centerP_; }
  float radius() const { return radius_; }
  void drawRect(pf::GraphicsContext& ctx, const pf::Rect& dirty) override;

 private:
  pf::Point centerP_;
  float radius_ = 0;
};
