#pragma once

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

// The hub's body: a banner and two service entries, opening a securities
// account and Hong Kong connect signing. The three further entry fields
// are kept for entries to come and stay empty.
class LanternGate : public pf::View {
 public:
  static std::shared_ptr<LanternGate> make(const pf::Rect& frame);
  explicit LanternGate(const pf::Rect& frame);

  void initUI();

  const std::shared_ptr<pf::Button>& kaiHuBtn() const { return kaiHuBtn_; }
  const std::shared_ptr<pf::Button>& gangGUBtn() const { return gangGUBtn_; }
  const std::shared_ptr<pf::Button>& rongZiBtn() const { return rongZiBtn_; }
  const std::shared_ptr<pf::Button>& xinSanBanBtn() const { return xinSanBanBtn_; }
  const std::shared_ptr<pf::Button>& rongZiShouXiBtn() const { return rongZiShouXiBtn_; }

 private:
  std::shared_ptr<pf::Button> kaiHuBtn_;
  std::shared_ptr<pf::Button> gangGUBtn_;
  std::shared_ptr<pf::Button> rongZiBtn_;
  std::shared_ptr<pf::Button> xinSanBanBtn_;
  std::shared_ptr<pf::Button> rongZiShouXiBtn_;
};
