#pragma once

#include <memory>

#include "platform/ui/LinearLayoutView.h"
#include "quotes/screens/PriceNewShareTitleView.h"

// The detail header of one share issue: a linear layout holding the drawn
// title view over its whole frame.
class PriceNewShareDetailView : public pf::LinearLayoutView {
 public:
  explicit PriceNewShareDetailView(const pf::Rect& frame = {}) : pf::LinearLayoutView(frame) {}

  // Keeps the issue.
  static std::shared_ptr<PriceNewShareDetailView> initWithFrame(const pf::Rect& frame,
                                                                std::shared_ptr<_NewShareDate_info_> shareInfo);

  // Makes the title view with the issue and the delegate, as an item
  // without padding.
  void loadChildView();
  // Passes the issue on to the title view.
  void receiveDataSourceWithShareInfo(std::shared_ptr<_NewShareDate_info_> shareInfo);

  const std::shared_ptr<PriceNewShareTitleView>& shareTitleView() const { return shareTitleView_; }
  const std::shared_ptr<_NewShareDate_info_>& shareInfo() const { return shareInfo_; }
  void setShareInfo(std::shared_ptr<_NewShareDate_info_> shareInfo) { shareInfo_ = std::move(shareInfo); }
  std::shared_ptr<PriceNewShareTitleView_Delegate> NewShareTitleView_Delegate() const { return delegate_.lock(); }
  void setNewShareTitleView_Delegate(std::weak_ptr<PriceNewShareTitleView_Delegate> delegate) {
    delegate_ = std::move(delegate);
  }

 private:
  std::shared_ptr<PriceNewShareTitleView> shareTitleView_;
  std::shared_ptr<_NewShareDate_info_> shareInfo_;
  std::weak_ptr<PriceNewShareTitleView_Delegate> delegate_;
};
