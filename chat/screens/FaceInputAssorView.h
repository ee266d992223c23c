#pragma once

#include <memory>

#include "chat/screens/facialViewDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

// The emoticon strip: all 50 emoticons in one scrolling row of 45-point
// buttons, 2250 points long. A tap hands "[face:k]" to the delegate.
class FaceInputAssorView : public pf::View, public pf::ScrollViewDelegate {
 public:
  explicit FaceInputAssorView(const pf::Rect& frame) : pf::View(frame) {}

  void loadFacialView();
  void selected(const pf::Button& button);

  std::shared_ptr<facialViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<facialViewDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<pf::ScrollView>& scrollView() const { return scrollView_; }

 private:
  std::weak_ptr<facialViewDelegate> delegate_;
  std::shared_ptr<pf::ScrollView> scrollView_;
};
