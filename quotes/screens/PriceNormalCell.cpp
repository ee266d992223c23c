/*
 * Builds and fills a quote row with name and code on the left, then price, then change. The labels
 * are created on first use and kept, so building the row and writing the data share the same
 * objects in either order. drawAllStockCell builds the row once, and the setDataTo methods differ
 * only in the decimals and in whether the code is written. Widths are taken from the bounds when a
 * label or the row is made, so the cell needs its final width before any of them is asked for.
 */
#include "quotes/screens/PriceNormalCell.h"

#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "platform/ui/TextLayout.h"
#include "quotes/screens/PriceCellStyle.h"
#include "widgets/QuoteText.h"
#include "widgets/RKSpacer.h"

// The width is a share of the cell's present width: 0.28 of 400 gives 112. Callers that want
// centred text set the alignment after this, so that it follows the common style.
std::shared_ptr<pf::Label> PriceNormalCell::makeLabel(float widthShare, float height, float fontSize,
                                                      const char* color) {
  auto label = std::make_shared<pf::Label>(pf::Rect{0, 0, widthShare * bounds().width(), height});
  label->setFont(pf::Font::systemFont(fontSize));
  label->setTextColor(PriceCellStyle::color(color));
  setTextLabeStyle(*label);
  return label;
}

std::shared_ptr<pf::Label> PriceNormalCell::stkName() {
  if (!stkName_) stkName_ = makeLabel(0.28f, 20, 16, "#000000");
  return stkName_;
}

std::shared_ptr<pf::Label> PriceNormalCell::stkCode() {
  if (!stkCode_) stkCode_ = makeLabel(0.28f, 15, 14, "#B1B1B1");
  return stkCode_;
}

std::shared_ptr<pf::Label> PriceNormalCell::curPri() {
  if (!curPri_) {
    curPri_ = makeLabel(0.30f, 60, 16, "#FF0000");
    curPri_->setTextAlignment(pf::TextAlignment::Center);
  }
  return curPri_;
}

std::shared_ptr<pf::Label> PriceNormalCell::changePer() {
  if (!changePer_) {
    changePer_ = makeLabel(0.35f, 60, 16, "#FF0000");
    changePer_->setTextAlignment(pf::TextAlignment::Center);
  }
  return changePer_;
}

std::shared_ptr<pf::Label> PriceNormalCell::line() {
  if (!line_) {
    line_ = std::make_shared<pf::Label>(pf::Rect{0, 0, bounds().width(), 1});
    line_->setBackgroundColor(pf::Color::lightGray());
  }
  return line_;
}

void PriceNormalCell::drawAllStockCell() {
  // A reused cell already has its row, and building it again would stack a second one on top.
  if (row_) return;
  row_ = makeRow();
  addSubview(row_);
}

std::shared_ptr<RKLayout> PriceNormalCell::makeRow() {
  const float w = bounds().width();
  auto row = std::make_shared<RKLayout>(pf::Rect{0, 0, w, kRowHeight}, 0, 0);
  row->setHorizontalAlign(2);
  // The columns take 0.35, 0.30 and 0.35 of the width and so fill the row exactly: 140, 120 and
  // 140 points of 400.
  auto names = std::make_shared<RKLayout>(pf::Rect{0, 0, 0.35f * w, kRowHeight}, 1, 0);
  names->setHorizontalAlign(1);
  // The gap centres the column on the row, where the price and the change
  // are centred: 13 points over name and code, half the rest over a name
  // alone.
  const bool withCode = hasCodeLine();
  // In a 60-point row, 13 + 20 + 15 leaves 12 points below the code, while a name alone gets 20
  // above and below.
  auto gap = RKSpacer::spacerWithWidth(1, withCode ? 13 : (kRowHeight - stkName()->frame().height()) / 2);
  gap->setBackgroundColor(pf::Color::clear());
  names->addSubview(gap);
  names->addSubview(stkName());
  if (withCode) names->addSubview(stkCode());
  row->addSubview(names);
  row->addSubview(curPri());
  row->addSubview(changePer());
  return row;
}

void PriceNormalCell::fillNameCodeAndPrice(const HQNormalBean& bean, bool twoDecimals, bool writeCode) {
  stkName()->setText(bean.stkName());
  // Skipping the call also keeps the code label from being created, since stkCode() makes it on
  // first use.
  if (writeCode) stkCode()->setText(bean.stkCode());
  // The colour follows the change, not the price, so it shows the direction of the move.
  curPri()->setTextColor(PriceCellStyle::riseFall(bean.changePer()));
  curPri()->setText(QuoteText::fixed(bean.curPri(), twoDecimals ? 2 : 3));
}

void PriceNormalCell::setDataToAllStockCell(const HQNormalBean& bean, int32_t /*tableType*/) {
  fillNameCodeAndPrice(bean, PriceCellStyle::isTwoDecimalType(bean.type()));
}

void PriceNormalCell::setDataToBondStockCell(const HQNormalBean& bean, int32_t tableType) {
  // Two decimals are used only for type "14" outside table 3; the same bean in table 3, or a bean
  // of another type, gets three.
  fillNameCodeAndPrice(bean, bean.type() == "14" && tableType != 3);
}

void PriceNormalCell::setDataToHKStockCell(const HQNormalBean& bean) { fillNameCodeAndPrice(bean, false); }

// Two decimals whatever the bean's type, and the code is left unwritten.
void PriceNormalCell::setDataToExpondsCell(const HQNormalBean& bean) { fillNameCodeAndPrice(bean, true, false); }

pf::Size PriceNormalCell::stringShowWidth(const std::string& text) {
  return pf::measureText(text, pf::Font::named("Arial", 14), pf::Size{480, 0}, pf::LineBreakMode::WordWrap);
}
