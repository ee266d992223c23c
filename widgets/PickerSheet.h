#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// What the four picker sheets share: a veil over the cover view's bounds
// with a title line at y = 44, the wheel at y = 69 (216 high) and the
// buttons "取 消" and "确 定" at y = 290, framed from the top whatever the
// cover view's height. Built hidden; shown and hidden inside 0.3 s
// animations; it stays in its superview either way.
class PickerSheet : public pf::View {
 public:
  PickerSheet(const std::string& title, const pf::Rect& coverBounds, const pf::Color& veil);

  void showPicker();
  void doCancel();
  // Hides, then answers.
  void doOk();

  const std::shared_ptr<pf::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<pf::Button>& cancelButton() const { return cancelButton_; }
  const std::shared_ptr<pf::Button>& okButton() const { return okButton_; }

 protected:
  // The wheel's frame inside the sheet.
  pf::Rect wheelFrame() const;
  virtual void answer() = 0;

 private:
  std::shared_ptr<pf::Label> titleLabel_;
  std::shared_ptr<pf::Button> cancelButton_;
  std::shared_ptr<pf::Button> okButton_;
};
