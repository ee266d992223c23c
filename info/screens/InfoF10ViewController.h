#pragma once

#include <memory>
#include <string>

#include "info/screens/InfoF10MainView.h"
#include "platform/ui/ViewController.h"

// The company-data browser of one stock: eight section buttons, each
// opening its section. No screen of the application opens it yet.
class InfoF10ViewController : public pf::ViewController, public InfoF10MainView_Delegate {
 public:
  static std::shared_ptr<InfoF10ViewController> initWithstockCode(const std::string& code, const std::string& market);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void doSwitchViewController(int /*index*/, const std::string& /*title*/) override {}

  const std::string& stockCode() const { return stockCode_; }
  const std::string& market() const { return market_; }
  const std::shared_ptr<InfoF10MainView>& mainView() const { return mainView_; }

 private:
  std::string stockCode_;
  std::string market_;
  std::shared_ptr<InfoF10MainView> mainView_;
};
