#pragma once

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "quotes/data/HQPoolBeans.h"
#include "quotes/screens/PriceSearchDelegates.h"

// One stock of the search list: its logo, name and code, and a button that
// adds it to the favourites or removes it.
class PriceSearchTableViewCell : public pf::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "PriceSearchTableViewCell";
  static constexpr float kRowHeight = 50;

  // A row as the interface file lays it out: no selection style, no
  // accessory.
  static std::shared_ptr<PriceSearchTableViewCell> loadFromNib();
  PriceSearchTableViewCell(Style style, const std::string& reuseIdentifier,
                           std::weak_ptr<PriceSearchTableViewCellDelegate> delegate = {});

  // Shows the stock; the add button shows whether it is a favourite.
  void loadStk(const std::shared_ptr<_HQ_stock_base>& stock);
  // Toggles the favourite state, shows the row again and tells the delegate.
  void doAdd(pf::Button& sender);

  const std::shared_ptr<pf::Label>& nameLab() const { return nameLab_; }
  const std::shared_ptr<pf::Label>& codeLab() const { return codeLab_; }
  const std::shared_ptr<pf::Button>& addBut() const { return addBut_; }
  const std::shared_ptr<pf::ImageView>& stkLogo() const { return stkLogo_; }
  const std::shared_ptr<_HQ_stock_base>& stkBase() const { return stkBase_; }
  std::shared_ptr<PriceSearchTableViewCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PriceSearchTableViewCellDelegate> delegate) { delegate_ = std::move(delegate); }

  void layoutSubviews() override;

 private:
  void awakeFromNib();

  std::shared_ptr<pf::Label> nameLab_;
  std::shared_ptr<pf::Label> codeLab_;
  std::shared_ptr<pf::Button> addBut_;
  std::shared_ptr<pf::ImageView> stkLogo_;
  std::shared_ptr<_HQ_stock_base> stkBase_;
  std::weak_ptr<PriceSearchTableViewCellDelegate> delegate_;
};
