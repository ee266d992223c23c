#pragma once

#include <memory>

#include "Classes/AppEgine/Core/AppContextImpl.h"
#include "Classes/AppEgine/Core/IModule.h"
#include "platform/ui/ViewController.h"
#include "quotes/data/_HQStockPoolDelegate.h"
#include "quotes/data/_HQStockPool_.h"
#include "shell/LPRotaryProtocol.h"
#include "shell/LPRotaryWheel.h"

// The first screen (module "index"): background, logo, slogan and the
// rotary wheel whose six entries bring up the loan, quotes, user centre,
// micro-news, mall and hub modules by module message. Each appearance
// refreshes the stock pool when due and asks for the tab bar.
//
// Make it with std::make_shared, then init() with the context; one made
// without init() has no context and no pool (and sends its choices
// nowhere).
class MainViewController : public pf::ViewController,
                           public IModule,
                           public LPRotaryProtocol,
                           public _HQStockPoolDelegate {
 public:
  static constexpr const char* kSlogan =
      "快速开户、极速行情、高效理财、便捷融资、全新的账户操作体验，一切尽在澄川证券掌上聚岳";
  static constexpr int kSections = 6;

  // Keeps the context and makes the screen's own stock pool.
  void init(std::shared_ptr<AppContextImpl> context) override;
  void onLoad() override {}
  void onMessage(const Message&) override {}
  void onUnload() override {}

  void loadView() override;
  void viewWillAppear(bool animated) override;

  void loadStockPool();
  void loadBKBasePool();
  void drawView();
  void wheelDidSelectedValue(int value) override;

  const std::shared_ptr<AppContextImpl>& appContext() const { return appContext_; }
  const std::shared_ptr<_HQStockPool_>& pool() const { return pool_; }
  const std::shared_ptr<LPRotaryWheel>& wheel() const { return wheel_; }

 private:
  std::shared_ptr<AppContextImpl> appContext_;
  std::shared_ptr<_HQStockPool_> pool_;
  std::shared_ptr<LPRotaryWheel> wheel_;
};
