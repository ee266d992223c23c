#pragma once

#include <memory>

#include "platform/ui/ViewController.h"

// A small demonstration screen of the rich-text label: dragging one finger
// over its `detView` (whatever the owner puts there) pushes another such
// screen. Built like any plain screen; it shows what the owner adds.
class RichMutiLabelController : public pf::ViewController {
 public:
  void touchesMoved(const pf::TouchSet& touches, const pf::Event& event) override;

  const std::shared_ptr<pf::View>& detView() const { return detView_; }
  void setDetView(std::shared_ptr<pf::View> view) { detView_ = std::move(view); }

 private:
  std::shared_ptr<pf::View> detView_;
};
