/*
 * Draws one row of three small labels, 15 points high, either for a PriceStallRow or for a single
 * trade with a buy or sell marker after the volume. Both draw methods first call layoutRow, which
 * builds the row once, and then share fillPriceAndVolume for the figures and the price colour. The
 * marker BSlab_ lies outside the row, and each draw method shows or hides it, because a reused
 * cell may have shown the other kind of row before.
 */
#include "quotes/screens/PriceStallTableViewCell.h"

#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "platform/foundation/LeadingNumber.h"
#include "platform/ui/Button.h"
#include "quotes/screens/PriceCellStyle.h"
#include "widgets/QuoteText.h"

namespace {

std::shared_ptr<pf::Label> stallLabel(float width, pf::TextAlignment alignment, const pf::Color& color) {
  auto label = std::make_shared<pf::Label>(pf::Rect{0, 0, width, 15});
  label->setTextAlignment(alignment);
  label->setTextColor(color);
  label->setFont(pf::Font::systemFont(10));
  PriceStallTableViewCell::setTextLabeStyle(*label);
  return label;
}

}  // namespace

PriceStallTableViewCell::PriceStallTableViewCell(Style style, std::string reuseIdentifier)
    : pf::TableViewCell(style, std::move(reuseIdentifier)), BSlab_(std::make_shared<pf::Label>()) {}

std::shared_ptr<pf::Label> PriceStallTableViewCell::firstlab() {
  // Made at the first call and kept, so callers get the very label that the row shows. The other
  // two labels work the same way.
  if (!firstlab_) firstlab_ = stallLabel(30, pf::TextAlignment::Center, pf::Color::black());
  return firstlab_;
}

std::shared_ptr<pf::Label> PriceStallTableViewCell::secondlab() {
  if (!secondlab_) secondlab_ = stallLabel(40, pf::TextAlignment::Center, pf::Color::black());
  return secondlab_;
}

std::shared_ptr<pf::Label> PriceStallTableViewCell::thirdlab() {
  if (!thirdlab_) thirdlab_ = stallLabel(44, pf::TextAlignment::Right, PriceCellStyle::color("#007FFB"));
  return thirdlab_;
}

void PriceStallTableViewCell::LoginButton() {
  auto button = std::make_shared<pf::Button>(pf::Button::Type::Custom, pf::Rect{bounds().width() / 2, 75, 80, 15});
  addSubview(button);
}

std::string PriceStallTableViewCell::priceText(float price, const std::string& type) {
  if (!QuoteText::has(price)) return QuoteText::kNoValue;
  // Types 3 and 11 are tested first and so get the Sub4 form whatever isTwoDecimalType says of
  // them. A type known to neither test falls through to Sub3.
  if (type == "3" || type == "11") return StringHelper::formatFloatToShortStrSub4(price);
  if (PriceCellStyle::isTwoDecimalType(type)) return StringHelper::formatFloatToShortStrSub2(price);
  return StringHelper::formatFloatToShortStrSub3(price);
}

void PriceStallTableViewCell::layoutRow() {
  // A reused cell already has its row; building it again would lay a second one over the first.
  if (row_) return;
  row_ = std::make_shared<RKLayout>(pf::Rect{0, 0, 120, 15}, 0, 0);
  // The widths 30, 40 and 44 add up to 114 and fit the 120 of the row.
  row_->addSubview(firstlab());
  row_->addSubview(secondlab());
  row_->addSubview(thirdlab());
  addSubview(row_);
  // Laid out at once, because drawDealDetailCellWithdata reads the frame of the third label right
  // after this.
  row_->layoutIfNeeded();
}

void PriceStallTableViewCell::fillPriceAndVolume(float price, float volume, float lastEndPri, const std::string& type) {
  // Black stays when both values are equal, as neither strict comparison holds. With lastEndPri at
  // 10, a price of 10.05 turns red and 9.95 green.
  pf::Color color = pf::Color::black();
  if (lastEndPri < price) color = PriceCellStyle::color("#FF0000");
  if (lastEndPri > price) color = PriceCellStyle::color("#2AA459");
  secondlab()->setTextColor(color);
  secondlab()->setText(priceText(price, type));
  thirdlab()->setText(QuoteText::orNoValue(volume, StringHelper::formatFloatToShortStr1));
}

void PriceStallTableViewCell::drawCellWithdata(const PriceStallRow& data, float lastEndPri, const std::string& type) {
  layoutRow();
  // The cell may have shown a trade before, whose marker would otherwise stay beside this row.
  BSlab_->setHidden(true);
  firstlab()->setText(data.label);
  fillPriceAndVolume(data.price, data.volume, lastEndPri, type);
}

void PriceStallTableViewCell::drawDealDetailCellWithdata(const std::array<std::string, 3>& data, float lastEndPri,
                                                         const std::string& type, const std::string& flag) {
  layoutRow();
  firstlab()->setText(data[0]);
  // data holds the label, the price and the volume as text, in that order. This call must come
  // before the check below, which reads the volume text it sets: a trade without a volume gets no
  // marker.
  fillPriceAndVolume(pf::leadingFloat(data[1]), pf::leadingFloat(data[2]), lastEndPri, type);
  // A reused cell must not keep the marker of the trade it showed before.
  if (thirdlab()->text() == "--") {
    BSlab_->setHidden(true);
    return;
  }
  const pf::Rect volume = thirdlab()->frame();
  // The marker starts where the volume label ends: a label at x 70 with a width of 44 puts it at
  // 114. It then reaches to 134, past the row's 120, and is therefore added to the cell itself.
  BSlab_->setFrame({volume.x() + volume.width(), 0, 20, volume.height()});
  BSlab_->setTextAlignment(pf::TextAlignment::Left);
  BSlab_->setFont(pf::Font::systemFont(10));
  // "0" gives a red B and "1" a green S; any other flag, an empty one included, shows a black "--"
  // instead of hiding the marker.
  if (flag == "0") {
    BSlab_->setText("B");
    BSlab_->setTextColor(PriceCellStyle::color("#FF0000"));
  } else if (flag == "1") {
    BSlab_->setText("S");
    BSlab_->setTextColor(PriceCellStyle::color("#2AA459"));
  } else {
    BSlab_->setText("--");
    BSlab_->setTextColor(pf::Color::black());
  }
  addSubview(BSlab_);
  BSlab_->setHidden(false);
}
