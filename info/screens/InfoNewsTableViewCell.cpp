/*
 * Builds a list row from three labels once, in the constructor, and refills them for each bean.
 * The frames come from the size the cell has at that moment, and loadViewData changes only texts
 * and the source label's visibility.
 */
#include "info/screens/InfoNewsTableViewCell.h"

InfoNewsTableViewCell::InfoNewsTableViewCell(Style style, std::string reuseIdentifier)
    : pf::TableViewCell(style, std::move(reuseIdentifier)) {
  drawCellNib();
}

void InfoNewsTableViewCell::drawCellNib() {
  // In a row 50 high the headline takes 0 to 30 and the time 30 to 50.
  const float w = bounds().size.width;
  const float h = bounds().size.height;
  // One line above the time, clear of the right edge: a longer headline
  // ends in "…" rather than being cut off at the edge or below the line.
  nameLab_ = std::make_shared<pf::Label>(pf::Rect{10, 0, w - 20, h - 20});
  nameLab_->setFont(pf::Font::systemFont(14));
  nameLab_->setTextAlignment(pf::TextAlignment::Left);
  nameLab_->setNumberOfLines(1);
  nameLab_->setLineBreakMode(pf::LineBreakMode::TruncateTail);
  nameLab_->setBackgroundColor(pf::Color::clear());
  contentView()->addSubview(nameLab_);

  timeLab_ = std::make_shared<pf::Label>(pf::Rect{10, h - 20, w, 20});
  timeLab_->setFont(pf::Font::systemFont(12));
  timeLab_->setTextAlignment(pf::TextAlignment::Left);
  timeLab_->setTextColor(pf::Color::gray());
  timeLab_->setBackgroundColor(pf::Color::clear());
  contentView()->addSubview(timeLab_);

  // Lies over the time label from x 70 on, so showing both would mix their texts; loadViewData
  // hides it.
  sourceLab_ = std::make_shared<pf::Label>(pf::Rect{70, h - 20, 150, 20});
  sourceLab_->setFont(pf::Font::systemFont(12));
  sourceLab_->setTextAlignment(pf::TextAlignment::Left);
  sourceLab_->setBackgroundColor(pf::Color::clear());
  contentView()->addSubview(sourceLab_);
}

void InfoNewsTableViewCell::loadViewData(const InfoNewsBeans& bean, int /*infoType*/) {
  // Each text is set even when the bean lacks it, so a reused row keeps nothing of its former
  // item.
  nameLab_->setText(bean.title.value_or(""));
  timeLab_->setText(bean.publishDate.value_or(""));
  sourceLab_->setText(bean.fromMedia.value_or(""));
  sourceLab_->setHidden(true);
}
