#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"

// A tab bar's own badge on any view: borrowed from a tab bar made for the
// purpose and placed inside the view's top-right corner.
class UIViewBadge {
 public:
  // The badge placed on the view, or null when the tab bar made none (an
  // empty value).
  static std::shared_ptr<pf::View> showBadgeValue(pf::View& view, const std::string& value);
  // Takes away the first badge placed directly on the view.
  static void removeBadgeValue(pf::View& view);
};
