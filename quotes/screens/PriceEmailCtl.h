#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/SegmentedControl.h"
#include "platform/ui/ViewController.h"
#include "quotes/screens/PriceNewShareOrderCtl.h"
#include "quotes/screens/PricePushListCtl.h"

// The message centre "收件箱": two tabs, "新股预约" and "消息推送", each a
// list controller shown in a shared content area under the tab bar; a tab
// change swaps the lists in a 0.3 s child transition and keeps both alive.
// Made with plain creation and pushed on a navigation controller.
class PriceEmailCtl : public pf::ViewController {
public:
  static constexpr const char *kTitle = "收件箱";
  static constexpr float kToolBarHeight = 38;
  static constexpr double kTransitionSeconds = 0.3;
  static constexpr int kToolBarTag = 2;

  void loadView() override;
  // The tab bar and the content area follow the view's size.
  void viewWillLayoutSubviews() override;

  void addToolBar(const std::vector<std::string> &titles);
  // 0 the reservation list, 1 the push-message list; others do nothing.
  void changeTab(int32_t index);
  // Shows the list when it is not the one shown. A change asked while a
  // transition runs follows it.
  void changeCtl(const std::shared_ptr<pf::ViewController> &controller);
  void addNavigationBar();
  void doBack();
  void doRefresh() {}

  const std::shared_ptr<pf::ViewController> &currentCtl() const {
    return currentCtl_;
  }
  const std::shared_ptr<PriceNewShareOrderCtl> &priceNewShareOrderCtl() const {
    return priceNewShareOrderCtl_;
  }
  const std::shared_ptr<PricePushListCtl> &pricePushListCtl() const {
    return pricePushListCtl_;
  }
  const std::shared_ptr<pf::View> &contentView() const { return contentView_; }
  const std::shared_ptr<pf::SegmentedControl> &toolBar() const {
    return toolBar_;
  }

private:
  std::shared_ptr<pf::ViewController> currentCtl_;
  std::shared_ptr<PriceNewShareOrderCtl> priceNewShareOrderCtl_;
  std::shared_ptr<PricePushListCtl> pricePushListCtl_;
  std::shared_ptr<pf::View> contentView_;
  std::shared_ptr<pf::SegmentedControl> toolBar_;
  bool switching_ = false;
  std::shared_ptr<pf::ViewController> pendingCtl_;
};
