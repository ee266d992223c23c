#pragma once

#include <memory>
#include <vector>

#include "chat/screens/ChatClientProtocol.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/ViewController.h"

class MainVC;

// One tab of the client: its screen and its tab item.
struct MainVCTab {
  std::shared_ptr<pf::ViewController> controller;
  std::shared_ptr<pf::TabBarItem> tabBarItem;
};

class MainVCDataSource : public virtual ChatClientProtocol {
 public:
  virtual void mainVCLoadViewControllers(MainVC& /*screen*/, std::vector<MainVCTab>& /*tabs*/) {}
};

// The client's tab screen: it asks its data source for its tabs once, on
// its first appearance, and shows the chosen tab above a tab bar.
class MainVC : public pf::ViewController {
 public:
  static constexpr float kTabBarHeight = 49;

  // The platform's system tab items by number (0 more, 5 contacts, 7
  // bookmarks, ...), with their titles and images.
  static std::shared_ptr<pf::TabBarItem> systemItem(int systemItem, int tag);

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidLayoutSubviews() override;
  void setViewControllers(std::vector<MainVCTab> tabs);
  void setSelectedIndex(size_t index);

  const std::vector<MainVCTab>& viewControllers() const { return tabs_; }
  size_t selectedIndex() const { return selected_; }
  const std::shared_ptr<pf::TabBar>& tabBar() const { return tabBar_; }
  bool firstLoadVCs = true;
  std::shared_ptr<MainVCDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<MainVCDataSource> d) { dataSource_ = std::move(d); }

 private:
  void wireTabButtons();
  std::vector<MainVCTab> tabs_;
  size_t selected_ = 0;
  std::shared_ptr<pf::TabBar> tabBar_;
  std::weak_ptr<MainVCDataSource> dataSource_;
};
