/*
 * Shows one stock of the search results with its logo, name, code and a button that adds it to the
 * favourites or removes it. loadStk fills the row and keeps the stock that a later tap acts on.
 * The tap goes to doAdd, which changes the store, redraws the row from the stored state and then
 * tells the delegate.
 */
#include "quotes/screens/PriceSearchTableViewCell.h"

#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "quotes/data/HQStockFocus.h"
#include "quotes/screens/PriceCellStyle.h"
#include "quotes/screens/PriceFavouriteNotice.h"

std::shared_ptr<PriceSearchTableViewCell> PriceSearchTableViewCell::loadFromNib() {
  auto cell = std::make_shared<PriceSearchTableViewCell>(Style::Default, kIdentifier);
  cell->awakeFromNib();
  return cell;
}

PriceSearchTableViewCell::PriceSearchTableViewCell(Style style, const std::string& reuseIdentifier,
                                                   std::weak_ptr<PriceSearchTableViewCellDelegate> delegate)
    : pf::TableViewCell(style, reuseIdentifier), delegate_(std::move(delegate)) {
  setFrame({0, 0, 320, kRowHeight});
  stkLogo_ = std::make_shared<pf::ImageView>();
  nameLab_ = std::make_shared<pf::Label>();
  nameLab_->setFont(pf::Font::systemFont(16));
  codeLab_ = std::make_shared<pf::Label>();
  codeLab_->setFont(pf::Font::systemFont(13));
  codeLab_->setTextColor(pf::Color::gray());
  addBut_ = pf::Button::make(pf::Button::Type::Custom);
  for (auto view : std::initializer_list<std::shared_ptr<pf::View>>{stkLogo_, nameLab_, codeLab_, addBut_}) {
    contentView()->addSubview(view);
  }
}

// Connects the button, which needs a shared pointer to the cell and so cannot be done in the
// constructor. A cell made without loadFromNib needs this call before its button works.
void PriceSearchTableViewCell::awakeFromNib() {
  setSelectionStyle(SelectionStyle::None);
  setAccessoryType(AccessoryType::None);
  auto me = std::static_pointer_cast<PriceSearchTableViewCell>(self());
  addBut_->addTarget<PriceSearchTableViewCell>(
      me, [](PriceSearchTableViewCell& cell, pf::Control& c) { cell.doAdd(static_cast<pf::Button&>(c)); },
      pf::Control::TouchUpInside);
}

void PriceSearchTableViewCell::layoutSubviews() {
  pf::TableViewCell::layoutSubviews();
  // At a width of 320 the name runs from 34 to 210 and the button from 264 to 314.
  const float w = contentView()->bounds().width();
  stkLogo_->setFrame({12, 17, 16, 16});
  nameLab_->setFrame({34, 5, w * 0.55f, 22});
  codeLab_->setFrame({34, 27, w * 0.55f, 18});
  addBut_->setFrame({w - 56, 0, 50, kRowHeight});
}

void PriceSearchTableViewCell::loadStk(const std::shared_ptr<_HQ_stock_base>& stock) {
  stkBase_ = stock;
  if (!stock) return;
  nameLab_->setText(stock->stkName);
  nameLab_->setTextColor(pf::Color::black());
  // Only Hong Kong codes carry their market: 00001 reads 00001.HK.
  codeLab_->setText(stock->market == "HK" ? stock->stkCode + "." + stock->market : stock->stkCode);
  const std::string logo = PriceCellStyle::logoImageName(stock->type);
  // Without a logo name the image is cleared, or a reused row would keep the previous stock's
  // logo.
  stkLogo_->setImage(logo.empty() ? nullptr : ImageHelper::localImage(logo));
  addBut_->setImageEdgeInsets({12, 12, 12, 12});
  const bool focus = stock->isOnFocus();
  addBut_->setImage(ImageHelper::localImage(focus ? "jianzixuan.png" : "jiazixuan.png"), pf::Control::Normal);
  addBut_->setTitleColor(focus ? pf::Color::rgb255(47, 134, 207) : pf::Color::rgb255(0, 121, 206), pf::Control::Normal);
  addBut_->setAccessibilityIdentifier("search.add." + stock->market + stock->stkCode);
  setAccessibilityIdentifier("search.row." + stock->market + stock->stkCode);
}

void PriceSearchTableViewCell::doAdd(pf::Button& /*sender*/) {
  // A local pointer keeps the stock alive even if the delegate loads another one into this row.
  auto stock = stkBase_;
  if (!stock) return;
  // A change the store refuses is told; the row shows what is stored.
  const bool wasFavourite = stock->isOnFocus();
  if (!HQStockFocus::changeFocus(*stock)) {
    PriceFavouriteNotice::show(wasFavourite ? HQStockFocus::kDeleteFailedText : HQStockFocus::kSaveFailedText);
  }
  loadStk(stock);
  // Also called after a refused change, so the delegate must read the stock's state and not assume
  // that it flipped.
  if (auto d = delegate()) d->priceSearchTableViewCellClickAdd(stock);
}
