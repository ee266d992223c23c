#pragma once

#include <memory>

#include "chat/screens/ChatClientProtocol.h"
#include "platform/ui/ViewController.h"

class AboutVC;

class AboutVCDelegate : public virtual ChatClientProtocol {
 public:
  virtual void aboutVCClose(AboutVC& /*screen*/) {}
};

// "关于": a light grey page with "返回" on the left of the bar.
class AboutVC : public pf::ViewController {
 public:
  static constexpr const char* kCloseId = "chat.about.close";
  AboutVC() { setTitle("关于"); }
  void viewDidLoad() override;
  void clickClose();

  std::shared_ptr<AboutVCDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<AboutVCDelegate> delegate) { delegate_ = std::move(delegate); }

 private:
  std::weak_ptr<AboutVCDelegate> delegate_;
};
