#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "quotes/data/_HQ_stock_info.h"
#include "quotes/screens/PriceChooseDelegates.h"

// One favourite: logo, name and code, the price, and a coloured button
// with the change percent, the change or the total market value (the third
// column, by the list's kind); a tap on it asks the list to show the next
// kind.
class PriceChooseTableCell : public pf::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "PriceChooseTableCell";
  static constexpr float kRowHeight = 60;

  // A row as the interface file lays it out.
  static std::shared_ptr<PriceChooseTableCell> loadFromNib();
  explicit PriceChooseTableCell(const std::string& reuseIdentifier = kIdentifier);

  // 0 change percent, 1 change, 2 total market value.
  void loadStkData(const std::shared_ptr<_HQ_stock_info>& bean, std::weak_ptr<PriceChooseTableCellDelegate> delegate,
                   int32_t changeType);
  void doChangeType();

  // The row's quote came: before it the price and the third column read
  // "--".
  static bool hasQuote(const _HQ_stock_info& bean);
  // What a row shows for a bean: the price text, and the third column's
  // text, background and text colour.
  static std::string priceText(const _HQ_stock_info& bean);
  static std::string thirdColumnText(const _HQ_stock_info& bean, int32_t changeType);
  // An index has no market value (nor has a row the server gave none): its
  // third column then shows "--" without a coloured box.
  static bool hasMarketValue(const _HQ_stock_info& bean);
  static pf::Color textColor(float changePer);
  static pf::Color fillColor(float changePer);

  const std::shared_ptr<pf::Label>& nameLab() const { return nameLab_; }
  const std::shared_ptr<pf::Label>& codeLab() const { return codeLab_; }
  const std::shared_ptr<pf::Label>& priLab() const { return priLab_; }
  const std::shared_ptr<pf::Button>& changePercLabBut() const { return changePercLabBut_; }
  const std::shared_ptr<pf::ImageView>& stockLogo() const { return stockLogo_; }

  void layoutSubviews() override;

 private:
  void awakeFromNib();

  std::shared_ptr<pf::Label> nameLab_;
  std::shared_ptr<pf::Label> codeLab_;
  std::shared_ptr<pf::Label> priLab_;
  std::shared_ptr<pf::Button> changePercLabBut_;
  std::shared_ptr<pf::ImageView> stockLogo_;
  std::weak_ptr<PriceChooseTableCellDelegate> cellDelegate_;
};
