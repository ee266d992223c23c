#pragma once

#include <optional>

#include "platform/ui/View.h"

namespace pf {

// The busy spinner: twelve spokes in the style's colour (white large 37
// points, white and grey 20 points). Stopped, it hides unless
// hidesWhenStopped is off. The stand-in draws the spokes still: a
// snapshot shows the spinner, not its turning.
class ActivityIndicatorView : public View {
 public:
  enum class Style { WhiteLarge, White, Gray };

  explicit ActivityIndicatorView(Style style = Style::White);

  Style style() const { return style_; }
  void setStyle(Style style);
  // Unset: white or grey by the style.
  const std::optional<Color>& color() const { return color_; }
  void setColor(std::optional<Color> color);
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool hides);

  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }

  static Size sizeForStyle(Style style);
  Size sizeThatFits(Size size) const override;
  void drawRect(GraphicsContext& ctx, const Rect& dirty) override;

 private:
  Style style_;
  std::optional<Color> color_;
  bool hidesWhenStopped_ = true;
  bool animating_ = false;
};

}  // namespace pf
