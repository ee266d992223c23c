/*
 * Turns each kind of tap into a viewer screen, then climbs the responder chain from the bubble to
 * find where to push it.
 */
#include "chat/screens/ChartBeanNodeDelegate.h"

#include "chat/screens/ImgDetailViewController.h"
#include "platform/ui/NavigationController.h"

void ChartBeanNodeDelegate::imRecFileDelegateNeedShow(const std::string& path, const std::string& /*fileName*/) {
  show(ImgDetailViewController::initWithFilePath(path));
}

void ChartBeanNodeDelegate::imRecImgDelegateNeedShow(const std::string& path) {
  show(ImgDetailViewController::initWithImgPath(path, true));
}

void ChartBeanNodeDelegate::imUrlViewDelegagteGotoLink(const std::string& url) {
  show(ImgDetailViewController::initWithUrl(url));
}

void ChartBeanNodeDelegate::show(std::shared_ptr<ImgDetailViewController> detail) {
  prepared_ = std::move(detail);
  auto bubble = bubble_.lock();
  // Screens without a navigation controller are passed over and the climb goes on. An expired
  // bubble locks to null, so the loop never runs and the viewer stays in prepared_ only.
  for (std::shared_ptr<pf::Responder> r = bubble; r; r = r->nextResponder()) {
    auto screen = std::dynamic_pointer_cast<pf::ViewController>(r);
    if (!screen) continue;
    if (auto nav = screen->navigationController()) {
      nav->pushViewController(prepared_, true);
      return;
    }
  }
}
