#pragma once

#include <optional>
#include <string>

#include "platform/ui/Button.h"

// A button that carries a ButtonBadge centred on its top-right corner.
class VXButton : public pf::Button {
 public:
  using pf::Button::Button;
  // Replaces the badge; an empty text, "0" or nothing leaves none.
  void setBadge(const std::optional<std::string>& badge);
};
