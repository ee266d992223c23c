#pragma once

#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"

// A switch whose inner labels read given texts, where the switch has such
// labels (found depth first and tagged from 901); the platform's switch
// holds none, so it answers a plain switch.
class UISwitchExt {
 public:
  static constexpr int kFirstLabelTag = 901;

  static std::shared_ptr<pf::Switch> switchWithLeftText(const std::string& left, const std::string& right);
  // Tags the labels under the view from 901 + counter on; answers the
  // counter after them.
  static int locateAndTag(pf::View& view, int counter);
  static std::shared_ptr<pf::Label> label1(pf::Switch& control);
  static std::shared_ptr<pf::Label> label2(pf::Switch& control);
};
