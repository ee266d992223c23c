/*
 * Replaces a button's badge by removing the old ones before adding a new one.
 */
#include "widgets/VXButton.h"

#include "widgets/ButtonBadge.h"

void VXButton::setBadge(const std::optional<std::string>& badge) {
  // Collected first, since removing a badge can change the list being walked.
  std::vector<std::shared_ptr<pf::View>> old;
  for (auto& v : subviews()) {
    if (std::dynamic_pointer_cast<ButtonBadge>(v)) old.push_back(v);
  }
  for (auto& v : old) v->removeFromSuperview();
  if (ButtonBadge::showsNothing(badge)) return;
  auto view = std::make_shared<ButtonBadge>(badge);
  // On a button 100 wide, x runs from 90 to 110 and y from -10 to 10.
  view->setFrame({bounds().width() - 10, -10, 20, 20});
  addSubview(view);
}
