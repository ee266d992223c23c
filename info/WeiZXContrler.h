#pragma once

#include "platform/ui/ViewController.h"

// The micro-news screen, made with the plain constructor and shown inside
// its own navigation controller.
class WeiZXContrler : public pf::ViewController {
 public:
  WeiZXContrler();
  ~WeiZXContrler() override;
};
