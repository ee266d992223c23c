/*
 * A one-button screen that holds its delegate and data source weakly, so whoever sets them must
 * keep them alive.
 */
#pragma once

#include <memory>

#include "chat/screens/ChatClientProtocol.h"
#include "platform/ui/ViewController.h"

class MoreVC;

class MoreVCDataSource : public virtual ChatClientProtocol {};

class MoreVCDelegate : public virtual ChatClientProtocol {
 public:
  // The empty body lets a delegate leave this out; `clickAbout` asks `answers` before calling it.
  virtual void moreVCShowAbout(MoreVC& /*screen*/) {}
};

// "更多": one button "关于".
class MoreVC : public pf::ViewController {
 public:
  static constexpr const char* kAboutId = "chat.more.about";
  MoreVC() { setTitle("更多"); }
  void viewDidLoad() override;
  void clickAbout();

  std::weak_ptr<MoreVCDataSource> dataSource;
  std::shared_ptr<MoreVCDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<MoreVCDelegate> delegate) { delegate_ = std::move(delegate); }

 private:
  std::weak_ptr<MoreVCDelegate> delegate_;
};
