/*
 * Builds a row of the favourites editor in code, with the stock's name above its code, and fills
 * it for a given row through loadStk.
 */
#include "quotes/screens/PriceEditChooseTableViewCell.h"

std::shared_ptr<PriceEditChooseTableViewCell> PriceEditChooseTableViewCell::loadFromNib() {
  return std::make_shared<PriceEditChooseTableViewCell>(kIdentifier);
}

PriceEditChooseTableViewCell::PriceEditChooseTableViewCell(const std::string& reuseIdentifier)
    : pf::TableViewCell(Style::Default, reuseIdentifier) {
  setFrame({0, 0, 320, kRowHeight});
  nameLab_ = std::make_shared<pf::Label>();
  nameLab_->setFont(pf::Font::systemFont(16));
  codeLab_ = std::make_shared<pf::Label>();
  codeLab_->setFont(pf::Font::systemFont(13));
  codeLab_->setTextColor(pf::Color::gray());
  contentView()->addSubview(nameLab_);
  contentView()->addSubview(codeLab_);
}

void PriceEditChooseTableViewCell::layoutSubviews() {
  pf::TableViewCell::layoutSubviews();
  // Right of the tick box, which the editor lays over the row.
  nameLab_->setFrame({56, 10, 150, 22});
  // Starts where the name ends: 10 + 22 = 32.
  codeLab_->setFrame({56, 32, 150, 18});
}

void PriceEditChooseTableViewCell::loadStk(const std::shared_ptr<_HQ_stock_info>& bean, int32_t stkIndex,
                                           bool /*isCheck*/) {
  stkIndex_ = stkIndex;
  // The row index is already taken over at this point; without a stock the texts and the
  // identifier stay as they were.
  if (!bean) return;
  nameLab_->setText(bean->stkName());
  codeLab_->setText(bean->stkCode());
  // Market and code together tell rows apart, for example edit.row.SH600000.
  setAccessibilityIdentifier("edit.row." + bean->market() + bean->stkCode());
}
