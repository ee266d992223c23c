#pragma once

#include <memory>

#include "platform/ui/View.h"

// A white 44-point title bar titled "沪深" with an icon button at each end.
class VXTitleView : public pf::View {
 public:
  static constexpr float kHeight = 44;

  explicit VXTitleView(const pf::Rect& frame = {});

  const std::shared_ptr<pf::View>& titleView() const { return titleView_; }
  void setTitleView(std::shared_ptr<pf::View> view) { titleView_ = std::move(view); }

  void loadChildView();
  // The buttons' actions; the bar itself does nothing with them.
  virtual void doLeft() {}
  virtual void doRight() {}

 private:
  std::shared_ptr<pf::View> titleView_;
};
