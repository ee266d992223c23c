#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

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
//
// Images and title attributes, by control state (a segment is Selected or
// Normal): once any background image is given, images replace the Box
// style's border and fills, and each segment draws the image of its state
// (Normal's when its state has none) stretched over its rectangle. Where two
// segments meet, the divider image given for their pair of states (left,
// right) is drawn at its own width centred on the line, in place of the
// Box style's tint line. The title attributes of a state give the colour
// and font of the titles in exactly that state, before the ones set above.
// Titles are drawn without shadow. appearance() holds the images and
// attributes every new control starts with (the application styles all its
// controls this way).
class SegmentedControl : public Control {
 public:
  static constexpr int NoSegment = -1;
  enum class SelectionStyle { Box, Stripe };
  enum class IndicatorLocation { Top, Bottom };

  struct TitleAttributes {
    std::optional<Color> textColor;
    std::optional<Font> font;
    bool operator==(const TitleAttributes&) const = default;
  };
  struct Appearance {
    std::map<uint32_t, ImagePtr> backgroundImages;                    // by state
    std::map<std::pair<uint32_t, uint32_t>, ImagePtr> dividerImages;  // by (left, right) state
    std::map<uint32_t, TitleAttributes> titleAttributes;              // by state
  };
  static Appearance& appearance();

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

  // Null (or nothing) removes what the state had. The getters answer what
  // was given for exactly that state.
  void setBackgroundImage(ImagePtr image, uint32_t state = Normal);
  ImagePtr backgroundImageForState(uint32_t state) const;
  void setDividerImage(ImagePtr image, uint32_t leftState, uint32_t rightState);
  ImagePtr dividerImage(uint32_t leftState, uint32_t rightState) const;
  void setTitleTextAttributes(std::optional<TitleAttributes> attributes, uint32_t state = Normal);
  std::optional<TitleAttributes> titleTextAttributes(uint32_t state) const;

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
  Appearance looks_;
};

}  // namespace pf
