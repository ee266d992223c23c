/*
 * Builds the labels of a grid item on first use and stacks them in one column. Both draw methods
 * go through layOut with their own spacing, spacer and change line frame. layOut takes the labels
 * from the same accessors that callers use to fill them, so text may be set before or after
 * drawing.
 */
#include "quotes/screens/PriceSzShGridViewCell.h"

#include "widgets/RKSpacer.h"

// The width is a share of the cell's: 0.7 of a 100-point cell gives a 70-point label. Later
// changes of the cell's bounds do not resize it.
std::shared_ptr<pf::Label> PriceSzShGridViewCell::makeLabel(float widthShare) {
  auto label = std::make_shared<pf::Label>(pf::Rect{0, 0, widthShare * bounds().width(), 20});
  label->setBackgroundColor(pf::Color::clear());
  return label;
}

std::shared_ptr<pf::Label> PriceSzShGridViewCell::code() {
  if (!code_) code_ = makeLabel(0.8f);
  return code_;
}

std::shared_ptr<pf::Label> PriceSzShGridViewCell::name() {
  if (!name_) name_ = makeLabel(0.7f);
  return name_;
}

std::shared_ptr<pf::Label> PriceSzShGridViewCell::pride() {
  if (!pride_) pride_ = makeLabel(0.4f);
  return pride_;
}

std::shared_ptr<pf::Label> PriceSzShGridViewCell::percent() {
  if (!percent_) {
    percent_ = makeLabel(0.5f);
    percent_->setTextAlignment(pf::TextAlignment::Left);
  }
  return percent_;
}

// column_ also marks the cell as laid out, so whichever draw method runs first fixes the layout
// for good.
void PriceSzShGridViewCell::layOut(float spacing, pf::Size spacerSize, const pf::Rect& percentFrame) {
  // A reused cell keeps the layout it was given.
  if (column_) return;
  const float w = bounds().width();
  column_ = std::make_shared<RKLayout>(bounds(), 1, spacing);
  column_->setHorizontalAlign(2);
  column_->setVerticalAlign(2);
  // A clear block that takes the first place in the column, above the name.
  auto spacer = RKSpacer::spacerWithWidth(spacerSize.width, spacerSize.height);
  spacer->setBackgroundColor(pf::Color::clear());
  column_->addSubview(spacer);
  column_->addSubview(name());
  column_->addSubview(code());
  auto row = std::make_shared<RKLayout>(pf::Rect{0, 0, w, 30}, 0, 0);
  row->setHorizontalAlign(2);
  // Replaces the half-width frame and left alignment that percent() starts with.
  percent()->setFrame(percentFrame);
  percent()->setTextAlignment(pf::TextAlignment::Center);
  row->addSubview(percent());
  column_->addSubview(row);
  contentView()->addSubview(column_);
}

void PriceSzShGridViewCell::drawView() { layOut(1, {1, 7}, {0, 0, bounds().width(), 20}); }

// In a 100-point cell the change line is 90 wide and starts at -20.
void PriceSzShGridViewCell::drawLZView() { layOut(5, {0, 1}, {-20, 0, 0.9f * bounds().width(), 20}); }
