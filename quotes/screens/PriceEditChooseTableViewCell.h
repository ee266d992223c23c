#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/CheckBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "quotes/data/_HQ_stock_info.h"
#include "quotes/screens/PriceEditChooseDelegates.h"

// One favourite of the editor: its name and code, a tick box and a drag
// area that reaches from the row's left edge to the reorder grip.
class PriceEditChooseTableViewCell : public pf::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "PriceEditChooseTableViewCell";
  static constexpr float kRowHeight = 60;

  // A row as the interface file lays it out.
  static std::shared_ptr<PriceEditChooseTableViewCell> loadFromNib();
  explicit PriceEditChooseTableViewCell(const std::string& reuseIdentifier = kIdentifier);

  // Shows the favourite of that row; the flag is not used.
  void loadStk(const std::shared_ptr<_HQ_stock_info>& bean, int32_t stkIndex, bool isCheck);

  const std::shared_ptr<pf::Label>& nameLab() const { return nameLab_; }
  const std::shared_ptr<pf::Label>& codeLab() const { return codeLab_; }
  int32_t stkIndex() const { return stkIndex_; }
  std::shared_ptr<PriceEditChooseTableViewCellDelegate> editChooseDelegate() const {
    return editChooseDelegate_.lock();
  }
  void setEditChooseDelegate(std::weak_ptr<PriceEditChooseTableViewCellDelegate> delegate) {
    editChooseDelegate_ = std::move(delegate);
  }
  // The tick box, once the row has been shown.
  const std::shared_ptr<pf::CheckBox>& checkBox() const { return checkBox_; }
  void setCheckBox(std::shared_ptr<pf::CheckBox> box) { checkBox_ = std::move(box); }

  void layoutSubviews() override;

 private:
  std::shared_ptr<pf::Label> nameLab_;
  std::shared_ptr<pf::Label> codeLab_;
  int32_t stkIndex_ = 0;
  std::weak_ptr<PriceEditChooseTableViewCellDelegate> editChooseDelegate_;
  std::shared_ptr<pf::CheckBox> checkBox_;
};
