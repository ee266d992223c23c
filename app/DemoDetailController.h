#pragma once

#include "app/DemoStocks.h"
#include "platform/ui/ViewController.h"

// The demo's second screen: one stock's quote, a reminder switch and a
// buy button that asks for confirmation.
class DemoDetailController : public pf::ViewController {
 public:
  explicit DemoDetailController(DemoStock stock);
  void viewDidLoad() override;

 private:
  DemoStock stock_;
};
