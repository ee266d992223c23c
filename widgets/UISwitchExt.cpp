/*
 * Builds a switch, numbers the labels inside it by tag, then finds the first two by those tags to
 * set their texts.
 */
#include "widgets/UISwitchExt.h"

std::shared_ptr<pf::Switch> UISwitchExt::switchWithLeftText(const std::string& left, const std::string& right) {
  auto control = std::make_shared<pf::Switch>(pf::Rect{});
  // Two labels get tags 901 and 902, the ones label1 and label2 look up; with any other count no
  // text is set.
  if (locateAndTag(*control, 0) == 2) {
    label1(*control)->setText(left);
    label2(*control)->setText(right);
  }
  return control;
}

int UISwitchExt::locateAndTag(pf::View& view, int counter) {
  for (auto& v : view.subviews()) {
    if (std::dynamic_pointer_cast<pf::Label>(v)) {
      v->setTag(kFirstLabelTag + counter++);
    } else {
      // The counter passes through the recursion, so tags stay consecutive across nested views.
      counter = locateAndTag(*v, counter);
    }
  }
  return counter;
}

std::shared_ptr<pf::Label> UISwitchExt::label1(pf::Switch& control) {
  return std::dynamic_pointer_cast<pf::Label>(control.viewWithTag(kFirstLabelTag));
}

std::shared_ptr<pf::Label> UISwitchExt::label2(pf::Switch& control) {
  return std::dynamic_pointer_cast<pf::Label>(control.viewWithTag(kFirstLabelTag + 1));
}
