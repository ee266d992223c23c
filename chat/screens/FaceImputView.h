#pragma once

#include <cstdint>
#include <memory>

#include "chat/screens/facialViewDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

// The paged emoticon keyboard: 7 × 4 buttons of 45 points a page, 50
// emoticons on 2 pages of 320 × 216, with a page indicator. A tap hands
// "[face:k]" to the delegate.
class FaceImputView : public pf::View, public pf::ScrollViewDelegate {
 public:
  explicit FaceImputView(const pf::Rect& frame);

  // Builds the scroll view, its buttons and the page indicator.
  void loadFacialView();
  void selected(const pf::Button& button);
  void scrollViewDidScroll(pf::ScrollView& scrollView) override;

  std::shared_ptr<facialViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<facialViewDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<pf::PageControl>& pageCtl() const { return pageCtl_; }
  void setPageCtl(std::shared_ptr<pf::PageControl> pageCtl) { pageCtl_ = std::move(pageCtl); }
  const std::shared_ptr<pf::ScrollView>& scrollView() const { return scrollView_; }

  int32_t colNum = 7;
  int32_t rowNum = 4;
  int32_t pageNum = 2;

 private:
  std::weak_ptr<facialViewDelegate> delegate_;
  std::shared_ptr<pf::PageControl> pageCtl_;
  std::shared_ptr<pf::ScrollView> scrollView_;
};
