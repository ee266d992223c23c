#pragma once

#include "platform/ui/ViewController.h"

// What the camera shows over its picture while a page's photo is taken: a
// framing guide in the middle and a hint above it. The plug-in sets its
// background (clear) and its frame; the guide follows the frame.
class OverlayViewConroller : public pf::ViewController {
 public:
  static constexpr const char* kHint = "请将证件或面部置于框内，保持光线充足";

  void loadView() override;
  void viewDidLayoutSubviews() override;
  void viewDidLoad() override;

 private:
  std::shared_ptr<pf::View> guide_;
  std::shared_ptr<pf::View> hint_;
};
