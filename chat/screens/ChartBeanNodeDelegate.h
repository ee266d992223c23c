#pragma once

#include <memory>
#include <string>

#include "chat/screens/IMRecFileDelegate.h"
#include "chat/screens/IMRecImgDelegate.h"
#include "chat/screens/IMUrlViewDelegate.h"
#include "platform/ui/View.h"

class ImgDetailViewController;

// A message bubble's answer to taps on its file, image and link nodes: it
// prepares the viewer for what was tapped and pushes it, animated, on the
// navigation screen of the nearest screen that shows the bubble. A bubble
// shown outside any navigation screen keeps the prepared viewer only.
class ChartBeanNodeDelegate : public IMRecFileDelegate, public IMRecImgDelegate, public IMUrlViewDelegate {
 public:
  void imRecFileDelegateNeedShow(const std::string& path, const std::string& fileName) override;
  void imRecImgDelegateNeedShow(const std::string& path) override;
  void imUrlViewDelegagteGotoLink(const std::string& url) override;

  // The bubble the nodes sit in.
  void setBubble(std::weak_ptr<pf::View> bubble) { bubble_ = std::move(bubble); }
  // The viewer prepared by the last tap.
  const std::shared_ptr<ImgDetailViewController>& prepared() const { return prepared_; }

 private:
  void show(std::shared_ptr<ImgDetailViewController> detail);

  std::weak_ptr<pf::View> bubble_;
  std::shared_ptr<ImgDetailViewController> prepared_;
};
