/*
 * Fills the base table's hooks for the Hong Kong indexes: one list goes in as a single group, and
 * cells are built here for its rows and for the empty state.
 */
#include "quotes/screens/PriceHKView.h"

#include "quotes/screens/PriceHKCell.h"

void PriceHKView::reloadHKDataList(const std::vector<std::shared_ptr<HQNormalBean>>& beans) {
  refreshTableView({{"HK", beans}});
}

std::shared_ptr<PriceNormalCell> PriceHKView::makeRowCell() {
  return std::make_shared<PriceHKCell>(pf::TableViewCell::Style::Default, "NORMALCELL");
}

std::shared_ptr<pf::TableViewCell> PriceHKView::makePlaceholderCell(float /*width*/) {
  auto cell = std::make_shared<pf::TableViewCell>(pf::TableViewCell::Style::Default, "PLACEHOLDERCELL");
  // The placeholder is no quote, so a tap must not highlight it.
  cell->setSelectionStyle(pf::TableViewCell::SelectionStyle::None);
  cell->textLabel()->setText(kEmptyText);
  cell->textLabel()->setFont(pf::Font::systemFont(16));
  cell->textLabel()->setTextColor(pf::Color::lightGray());
  cell->textLabel()->setTextAlignment(pf::TextAlignment::Center);
  return cell;
}
