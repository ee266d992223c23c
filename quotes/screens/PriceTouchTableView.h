#pragma once

#include <memory>

#include "platform/ui/TableView.h"

class PriceTouchTableView;

// Told of every touch the table sees, after the table has handled it.
class PriceTouchTableViewDelegate {
 public:
  virtual ~PriceTouchTableViewDelegate() = default;
  virtual void tableViewTouchesBegan(PriceTouchTableView& /*table*/, const pf::TouchSet& /*touches*/,
                                     const pf::Event& /*event*/) {}
  virtual void tableViewTouchesCancelled(PriceTouchTableView& /*table*/, const pf::TouchSet& /*touches*/,
                                         const pf::Event& /*event*/) {}
  virtual void tableViewTouchesEnded(PriceTouchTableView& /*table*/, const pf::TouchSet& /*touches*/,
                                     const pf::Event& /*event*/) {}
  virtual void tableViewTouchesMoved(PriceTouchTableView& /*table*/, const pf::TouchSet& /*touches*/,
                                     const pf::Event& /*event*/) {}
};

// A table that reports its touches to a touch delegate (held weakly).
class PriceTouchTableView : public pf::TableView {
 public:
  explicit PriceTouchTableView(const pf::Rect& frame = {}) : pf::TableView(frame) {}

  std::shared_ptr<PriceTouchTableViewDelegate> touchDelegate() const { return touchDelegate_.lock(); }
  void setTouchDelegate(std::weak_ptr<PriceTouchTableViewDelegate> delegate) { touchDelegate_ = std::move(delegate); }

  void touchesBegan(const pf::TouchSet& touches, const pf::Event& event) override;
  void touchesMoved(const pf::TouchSet& touches, const pf::Event& event) override;
  void touchesEnded(const pf::TouchSet& touches, const pf::Event& event) override;
  void touchesCancelled(const pf::TouchSet& touches, const pf::Event& event) override;

 private:
  std::weak_ptr<PriceTouchTableViewDelegate> touchDelegate_;
};
