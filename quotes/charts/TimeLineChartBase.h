#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"
#include "quotes/charts/TimeLineSimpleChartConf.h"
#include "quotes/charts/TimeLineSimpleNoticeView.h"

// What the intraday and the five-day time-line charts share: a price pane
// over a volume pane, the scales that map prices and volumes into them, the
// dashed reference lines, the shaded area under the price line, the price
// and percentage labels, the title, and the cross-hair with its hint box
// that the landscape layouts show while a finger is down.
//
// Fields are the charts' properties: a change takes effect at the next
// update. Geometry is in the view's points, y growing downwards.
class TimeLineChartBase : public pf::View {
 public:
  // Where the price labels go.
  enum class LabelPlacement {
    Margin,  // left of the axis, percentages inside its right end, volume scale
    Inside,  // inside the axis: highest, lowest, previous close and their percentages
  };

  // The seconds between lifting the finger and the cross-hair going away.
  static constexpr double kHideDelay = 2.0;

  // Settings.
  float originPrice = 0;  // the previous close: base of the range and of every percentage
  std::string _stkCode;
  std::string _stkName;
  std::shared_ptr<TimeLineSimpleChartConf> _conf;
  bool isUp = false;  // previous close not above the last price; not drawn
  int32_t showAll = 0;

  // Layout and scales, recomputed by each update.
  float kLeftCap = 0, kRightCap = 0, kTopCap = 0, kMidCap = 0, kBottomCap = 0;
  pf::Rect curFrame;
  float xLength = 0;      // axis width
  float yLength = 0;      // height inside top and bottom margins
  float yPriceLenth = 0;  // price pane height
  float yCountLenth = 0;  // volume pane height
  pf::Point pointZeroP;   // bottom-left of the price pane
  pf::Point pointZeroC;   // top-left of the volume pane
  pf::Point pointZero;    // its x is the x of the first minute of the day
  int32_t _itemCount = 0;
  float maxPrice = 0, minPrice = 0, maxVol = 0;
  float itemCenterDis = 0;  // width of one slot
  float pixPerPrice = 0, pixPerVol = 0;
  // Neither a previous close nor a price to scale by: the range is made up
  // and no price, percentage or volume figures are drawn.
  bool nothingToScale = false;
  // No record had a volume (before the first trade, none came): the volume
  // scale is made up and no volume figures are drawn.
  bool noVolumeToScale = false;

  // The cross-hair, made once for the layouts that have one.
  std::shared_ptr<pf::View> noticeHLine;
  std::shared_ptr<pf::View> noticeVLine;
  std::shared_ptr<TimeLineSimpleNoticeView> noticeView;
  bool isShowing = false;  // a finger is down

  // A price below the range sits on the bottom edge of the price pane.
  float getYfromPrice(float price) const;
  // Bars grow up from the bottom of the volume pane.
  float getYFromVol(float vol) const;
  float getYfromPosition(float fraction) const;
  // The price line as drawn, its points in order.
  virtual std::vector<pf::Point> priceLine() const = 0;

  void touchesBegan(const pf::TouchSet& touches, const pf::Event& event) override;
  void touchesMoved(const pf::TouchSet& touches, const pf::Event& event) override;
  void touchesEnded(const pf::TouchSet& touches, const pf::Event& event) override;
  void touchesCancelled(const pf::TouchSet& touches, const pf::Event& event) override;

 protected:
  explicit TimeLineChartBase(const pf::Rect& frame) : pf::View(frame) {}

  struct Margins {
    float left, right, top, mid, bottom;
  };
  // Keeps the frame, takes the margins and lays out the two panes; the
  // landscape layouts print in the plain system font of 11. The hint box
  // covers the left margin.
  void layoutPanes(const Margins& margins, bool landscapeFont);
  // Makes the observed range [lowest, highest] symmetric about the previous
  // close (a previous close of 0 first becomes the middle) and sets the
  // price and volume scales for `slots` slots across the axis. An empty
  // range (nothing but zeros to go by) becomes +-2 % around the one price
  // seen, or around 1, so every scale stays finite (nothingToScale tells
  // the latter).
  void finishScales(float highest, float lowest, float slots);

  // Makes the hint box and the two lines.
  void createCrossHair(std::shared_ptr<TimeLineSimpleNoticeView> hintBox);
  // Moves the lines to the point and loads the hint box with the record.
  void showRecordAt(float x, float y, int32_t minute, float price, float totalPrice, float avePrice, float vol);

  // Fill, pane borders and the dashed lines at half the top volume, at the
  // previous close and along the bottom of the volume pane.
  void drawPanes(pf::GraphicsContext& ctx) const;
  // The gradient under a price line, clipped to the outline from the
  // lowest level at `startX` through the points and down again.
  void drawShading(pf::GraphicsContext& ctx, float startX, const std::vector<pf::Point>& points) const;
  // Volume bars 1.5 wide from the bottom of the volume pane up to their
  // volumes, in the up or the low colour. Each colour's bars are filled as
  // rectangles of one path: the pixels of stroked lines at a fraction of
  // the cost, which matters with a bar a minute.
  struct VolumeBar {
    float x;
    float vol;
    bool rising;
  };
  void drawVolumeBars(pf::GraphicsContext& ctx, const std::vector<VolumeBar>& bars) const;
  // The clip of the average lines: the price pane over the axis width.
  void clipToPricePane(pf::GraphicsContext& ctx) const;
  // `percentSign` goes into the format after "%.2f": a printf text ("％", "%%").
  // The previous close's labels inside the axis keep clear of the price
  // line (see closeLabelPlace).
  void drawLabels(pf::GraphicsContext& ctx, LabelPlacement placement, const char* percentSign) const;
  // Where a label `size` big goes whose place is at `at` (its left edge
  // there, at the height of the previous close's line): centred on the
  // line where the price line does not cross the label there, else just
  // above or below it (a step further at most), within the price pane;
  // where the line crosses all of these, the same `step` further along the
  // axis, as far as the axis goes; where it crosses every place, the one it
  // crosses least. A place over `taken` (another label) is no place.
  pf::Point closeLabelPlace(pf::Point at, pf::Size size, float step, const std::vector<pf::Point>& line,
                            const pf::Rect& taken = pf::Rect::null()) const;
  void drawTitle(pf::GraphicsContext& ctx) const;
  // Where the first time label under the price pane (`text`) starts: 1 point
  // inside the axis or, where the volume scale's top figure ends just left of
  // the axis on the same row (margin labels, no gap between the panes), far
  // enough in that the two do not read as one.
  float firstTimeLabelLeft(LabelPlacement placement, const std::string& text) const;

  // Text helpers: `x` is the left edge, the right edge or the centre.
  enum class Anchor { Left, Right, Center };
  static void drawTextAnchored(pf::GraphicsContext& ctx, const std::string& text, const pf::Font& font, float x,
                               Anchor anchor, float top);
  static void drawTextCentredOn(pf::GraphicsContext& ctx, const std::string& text, const pf::Font& font, float x,
                                Anchor anchor, float centreY);

  // The touch steps the two charts do their own way.
  virtual void sendBeginTouch() = 0;
  virtual void sendEndTouch() = 0;
  virtual void placeCrossHair(pf::Point p) = 0;
  // A record the cross-hair can point at: without one a touch shows no
  // cross-hair and no hint box, which would have nothing to tell.
  virtual bool hasRecordToPointAt() const = 0;
  // What the hint box shows once the finger lifts.
  virtual void touchEnded() = 0;
  virtual bool logsTouches() const = 0;

 private:
  void scheduleHide(double delay);
  void hideCrossHair();
};
