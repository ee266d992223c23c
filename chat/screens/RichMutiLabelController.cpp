/*
 * Pushes a new screen of this class when exactly one touch of the whole event, not just of the
 * passed set, is on `detView_`.
 */
#include "chat/screens/RichMutiLabelController.h"

#include <algorithm>

#include "platform/ui/NavigationController.h"
#include "platform/ui/Touch.h"

void RichMutiLabelController::touchesMoved(const pf::TouchSet& /*touches*/, const pf::Event& event) {
  if (!detView_) return;
  const auto& all = event.allTouches();
  const auto onDetail =
      std::count_if(all.begin(), all.end(), [this](const auto& t) { return t && t->view() == detView_; });
  if (onDetail != 1) return;
  if (auto nav = navigationController()) nav->pushViewController(std::make_shared<RichMutiLabelController>(), true);
}
