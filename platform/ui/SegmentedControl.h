#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/Font.h"

namespace pf {

// A row of equal segments of which one is selected.
//
// ValueChanged is sent only for the user's change: a tap that lifts inside
// a segment other than the selected one (any segment when momentary).
// setSelectedSegmentIndex and the other setters send nothing. A momentary
// control reports the tapped segment as selected while its actions run and
// shows no selection afterwards (selectedSegmentIndex is NoSegment again).
//
// Looks: the Box style is the platform's own (a tint border, the selected
// segment filled with the tint, its title in white, the others in the
// tint). The Stripe style draws the background colour, titles in
// titleColor and selectedTitleColor, and marks the selected segment with a
// stripe of selectionIndicatorHeight points across its width along the top
// or bottom edge, which slides to a newly tapped segment in 0.2 s.
class SegmentedControl : public Control {
 public:
  static constexpr int NoSegment = -1;
  enum class SelectionStyle { Box, Stripe };
  enum class IndicatorLocation { Top, Bottom };

  explicit SegmentedControl(std::vector<std::string> titles = {}, const Rect& frame = {});

  int numberOfSegments() const { return static_cast<int>(titles_.size()); }
  void insertSegment(const std::string& title, int index, bool animated = false);
  void removeSegment(int index, bool animated = false);
  void removeAllSegments();
  void setTitle(const std::string& title, int segment);
  // "" for a segment that does not exist.
  std::string titleForSegment(int segment) const;

  int selectedSegmentIndex() const { return selected_; }
  // Out-of-range values select nothing.
  void setSelectedSegmentIndex(int index);
  bool isMomentary() const { return momentary_; }
  void setMomentary(bool momentary) { momentary_ = momentary; }

  const Color& tintColor() const { return tint_; }
  void setTintColor(const Color& color);
  const Font& titleFont() const { return font_; }
  void setTitleFont(const Font& font);
  // Unset: the tint (Box) or black (Stripe).
  void setTitleColor(std::optional<Color> color);
  // Unset: white.
  void setSelectedTitleColor(std::optional<Color> color);
  SelectionStyle selectionStyle() const { return style_; }
  void setSelectionStyle(SelectionStyle style);
  void setSelectionIndicatorHeight(float height);
  void setSelectionIndicatorLocation(IndicatorLocation location);
  void setSelectionIndicatorColor(const Color& color);

  // The segment's rectangle in the bounds.
  Rect rectForSegment(int segment) const;
  // The selection stripe (Stripe style); hidden without a selection.
  const std::shared_ptr<View>& selectionIndicator() const { return indicator_; }

  void layoutSubviews() override;
  void drawRect(GraphicsContext& ctx, const Rect& dirty) override;

 protected:
  bool beginTracking(Point p) override;
  bool continueTracking(Point p) override;
  void endTracking(Point p, bool inside) override;
  void cancelTracking() override;

 private:
  int segmentAt(Point p) const;
  Rect indicatorFrame() const;
  void refresh();

  std::vector<std::string> titles_;
  int selected_ = NoSegment;
  int pressed_ = NoSegment;
  bool momentary_ = false;
  Color tint_ = Color::rgb255(0, 122, 255);
  Font font_ = Font::systemFont(13);
  std::optional<Color> titleColor_;
  std::optional<Color> selectedTitleColor_;
  SelectionStyle style_ = SelectionStyle::Box;
  float indicatorHeight_ = 2;
  IndicatorLocation indicatorLocation_ = IndicatorLocation::Bottom;
  std::shared_ptr<View> indicator_;
  bool slideIndicator_ = false;
};

}  // namespace pf
