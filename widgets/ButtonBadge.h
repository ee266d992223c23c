#pragma once

#include <optional>
#include <string>

#include "platform/ui/View.h"

// A round 20-point badge: a blue disc with a white ring, a white-to-red
// gloss inside, and the text in white. Nothing is drawn for an empty text
// or "0".
class ButtonBadge : public pf::View {
 public:
  explicit ButtonBadge(std::optional<std::string> badge);

  const std::optional<std::string>& badge() const { return badge_; }
  void setBadge(std::optional<std::string> badge);
  // An empty (or missing) text or "0": no badge.
  static bool showsNothing(const std::optional<std::string>& badge);

  void drawRect(pf::GraphicsContext& ctx, const pf::Rect& dirty) override;

 private:
  std::optional<std::string> badge_;
};
