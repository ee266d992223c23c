/*
 * Draws one favourite as a table row and passes a tap on its third column back to the list.
 * loadFromNib builds the row and wires the button; loadStkData then fills it, and does so again
 * when the table reuses the row. The static functions hold the rules for the texts and colours,
 * and hasQuote gates both figures: without a price above 0 they read "--". The row stores no
 * column kind, so the list hands it in with each load.
 */
#include "quotes/screens/PriceChooseTableCell.h"

#include <array>
#include <string_view>

#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "quotes/screens/PriceCellStyle.h"
#include "quotes/screens/PriceDetailView.h"
#include "widgets/QuoteText.h"

namespace {

// The favourites print these types with two decimals, the others with
// three.
bool chooseTwoDecimals(std::string_view type) {
  // Types are compared as whole strings, so "1" does not match "14", and an unlisted or empty type
  // gets three decimals: 12.5 reads 12.50 for type "2" but 12.500 for type "3".
  static constexpr std::array<std::string_view, 8> kTypes = {"0", "1", "2", "14", "9", "7", "15", "18"};
  for (auto t : kTypes) {
    if (t == type) return true;
  }
  return false;
}

}  // namespace

std::shared_ptr<PriceChooseTableCell> PriceChooseTableCell::loadFromNib() {
  auto cell = std::make_shared<PriceChooseTableCell>(kIdentifier);
  // Wired only after make_shared has finished, because self() needs a shared_ptr that already owns
  // the row. A row made with the constructor alone shows its figures but does not answer taps.
  cell->awakeFromNib();
  return cell;
}

PriceChooseTableCell::PriceChooseTableCell(const std::string& reuseIdentifier)
    : pf::TableViewCell(Style::Default, reuseIdentifier) {
  setFrame({0, 0, 320, kRowHeight});
  stockLogo_ = std::make_shared<pf::ImageView>();
  nameLab_ = std::make_shared<pf::Label>();
  nameLab_->setFont(pf::Font::systemFont(16));
  codeLab_ = std::make_shared<pf::Label>();
  codeLab_->setFont(pf::Font::systemFont(12));
  codeLab_->setTextColor(pf::Color::gray());
  priLab_ = std::make_shared<pf::Label>();
  priLab_->setFont(pf::Font::systemFont(17));
  priLab_->setTextAlignment(pf::TextAlignment::Center);
  changePercLabBut_ = pf::Button::make(pf::Button::Type::Custom);
  changePercLabBut_->titleLabel()->setFont(pf::Font::boldSystemFont(15));
  changePercLabBut_->layer().cornerRadius = 3;
  for (auto view :
       std::initializer_list<std::shared_ptr<pf::View>>{stockLogo_, nameLab_, codeLab_, priLab_, changePercLabBut_}) {
    contentView()->addSubview(view);
  }
}

void PriceChooseTableCell::awakeFromNib() {
  changePercLabBut_->addTarget<PriceChooseTableCell>(
      std::static_pointer_cast<PriceChooseTableCell>(self()),
      [](PriceChooseTableCell& cell, pf::Control&) { cell.doChangeType(); }, pf::Control::TouchUpInside);
}

void PriceChooseTableCell::layoutSubviews() {
  pf::TableViewCell::layoutSubviews();
  // The columns take 0.4, 0.3 and 0.3 of the width. At 320 the name runs from 12 to 128, the price
  // from 128 to 224 and the button from 232 to 308.
  const float w = contentView()->bounds().width();
  nameLab_->setFrame({12, 9, 0.4f * w - 12, 24});
  stockLogo_->setFrame({12, 35, 16, 16});
  // The code follows the logo when there is one.
  const float codeX = stockLogo_->image() ? 32.0f : 12.0f;
  codeLab_->setFrame({codeX, 34, 0.4f * w - codeX, 18});
  priLab_->setFrame({0.4f * w, 0, 0.3f * w, kRowHeight});
  changePercLabBut_->setFrame({0.7f * w + 8, 14, 0.3f * w - 20, 32});
}

bool PriceChooseTableCell::hasQuote(const _HQ_stock_info& bean) {
  // A favourite is stored with no price until its first quote comes.
  return bean.curPri() > 0;
}

std::string PriceChooseTableCell::priceText(const _HQ_stock_info& bean) {
  if (!hasQuote(bean)) return QuoteText::kNoValue;
  return QuoteText::fixed(bean.curPri(), chooseTwoDecimals(bean.type()) ? 2 : 3);
}

std::string PriceChooseTableCell::thirdColumnText(const _HQ_stock_info& bean, int32_t changeType) {
  if (!hasQuote(bean)) return QuoteText::kNoValue;
  // The plus and the percent mark both depend on the change percent, and kind 1 borrows the plus
  // from it: 1.5 gives "+1.50%", while 0 gives "0.00" with neither.
  const float per = bean.changePer();
  const std::string before = per > 0 ? "+" : "";
  const std::string after = per != 0 ? "%" : "";
  switch (changeType) {
    case 1:
      return QuoteText::has(bean.change()) ? before + QuoteText::fixed(bean.change(), 2) : QuoteText::kNoValue;
    case 2:
      return hasMarketValue(bean) ? StringHelper::formatFloatToShortStr(bean.totalMarketCap()) : "--";
    default:
      return QuoteText::has(per) ? before + QuoteText::fixed(per, 2) + after : QuoteText::kNoValue;
  }
}

bool PriceChooseTableCell::hasMarketValue(const _HQ_stock_info& bean) {
  return !PriceDetailView::isIndexType(bean.type()) && bean.totalMarketCap() > 0;
}

pf::Color PriceChooseTableCell::textColor(float changePer) {
  if (changePer > 0) return PriceCellStyle::color("#FF0000");
  if (changePer < 0) return PriceCellStyle::color("#2AA459");
  return pf::Color::darkGray();
}

pf::Color PriceChooseTableCell::fillColor(float changePer) {
  if (changePer > 0) return PriceCellStyle::color("#FF393F");
  if (changePer < 0) return PriceCellStyle::color("#00A93D");
  return pf::Color::darkGray();
}

void PriceChooseTableCell::loadStkData(const std::shared_ptr<_HQ_stock_info>& bean,
                                       std::weak_ptr<PriceChooseTableCellDelegate> delegate, int32_t changeType) {
  cellDelegate_ = std::move(delegate);
  if (!bean) return;
  nameLab_->setText(bean->stkName());
  codeLab_->setText(bean->stkCode());
  priLab_->setText(priceText(*bean));
  // A reused row must not keep the logo of the stock it showed before.
  const std::string logo = PriceCellStyle::logoImageName(bean->type());
  stockLogo_->setImage(logo.empty() ? nullptr : ImageHelper::localImage(logo));
  const pf::Color text = textColor(bean->changePer());
  // Mirrors the cases where thirdColumnText finds no quote or no market value. An index under kind
  // 2 thus shows a dark grey "--" on a clear ground, while its price keeps its own colour.
  const bool boxed = hasQuote(*bean) && (changeType != 2 || hasMarketValue(*bean));
  changePercLabBut_->setBackgroundColor(boxed ? fillColor(bean->changePer()) : pf::Color::clear());
  changePercLabBut_->setTintColor(text);
  changePercLabBut_->setTitle(thirdColumnText(*bean, changeType));
  changePercLabBut_->setTitleColor(boxed ? pf::Color::white() : pf::Color::darkGray(), pf::Control::Normal);
  priLab_->setTextColor(text);
  const std::string key = bean->market() + bean->stkCode();
  setAccessibilityIdentifier("choose.row." + key);
  changePercLabBut_->setAccessibilityIdentifier("choose.change." + key);
  // The logo may have come or gone, which moves the code between x 12 and x 32, so the row has to
  // be laid out again.
  setNeedsLayout();
}

void PriceChooseTableCell::doChangeType() {
  // The delegate is held weakly, so a tap after the list is gone does nothing.
  if (auto d = cellDelegate_.lock()) d->doChangeTableCellType();
}
