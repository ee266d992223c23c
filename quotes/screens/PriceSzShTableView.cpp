/*
 * Fills the page's table, with the index grid as the only row of section 0 and stock rows in the
 * sections after it. Lists enter through reloadBondDataList and are stored by the base class,
 * whose section records then decide row counts, stock cells and placeholder texts. The grid's
 * items bypass those records and go straight to the grid view, which is made once and lives inside
 * one cell. Taps on stock rows go to the list delegate, taps on the grid to its own.
 */
#include "quotes/screens/PriceSzShTableView.h"

#include "quotes/screens/PriceSzShCell.h"

namespace {

constexpr const char* kGridCell = "TOPLATCELL";
constexpr const char* kSzShTableViewRowCell = "NORMALCELL";
constexpr const char* kEmptyCell = "EMPTYCELL";

}  // namespace

void PriceSzShTableView::reloadBondDataList(const std::vector<std::shared_ptr<HQNormalBean>>& list, int section) {
  // The section number travels as a text key, which refreshTableView turns back into a number.
  refreshTableView({{std::to_string(section), list}});
}

void PriceSzShTableView::SzShGridViewUpdateItems(std::vector<std::shared_ptr<HQNormalBean>> items, bool isSuc) {
  // Makes the grid if need be, so index items can arrive before the table has asked for its first
  // row.
  SzShGridView()->updateItems(std::move(items), isSuc);
}

const std::shared_ptr<PriceSzShGridView>& PriceSzShTableView::SzShGridView() {
  if (!SzShGridView_) {
    // Before the first refresh there is no table yet, so the view's own width stands in.
    const float w = touchTableView() ? touchTableView()->bounds().width() : bounds().width();
    // The grid takes the delegate as it is now; setSzShGridViewDelegate must therefore run before
    // the grid is first used, as a later call does not reach it.
    SzShGridView_ = PriceSzShGridView::initWithFrame({0, 0, w, kGridHeight}, 3, SzShGridViewDelegate_);
  }
  return SzShGridView_;
}

int PriceSzShTableView::numberOfRowsInSection(pf::TableView& table, int section) {
  if (!isExpanded(section)) return 0;
  // One row whatever the section's record holds, because the grid shows its own loading and empty
  // states.
  if (section == 0) return 1;
  return PriceTableBaseView::numberOfRowsInSection(table, section);
}

std::shared_ptr<pf::TableViewCell> PriceSzShTableView::cellForRowAtIndexPath(pf::TableView& table,
                                                                             pf::IndexPath indexPath) {
  const float w = table.bounds().width();
  if (indexPath.section == 0) {
    auto cell = table.dequeueReusableCell(kGridCell);
    if (!cell) {
      cell = std::make_shared<PriceSzShCell>(pf::TableViewCell::Style::Default, kGridCell);
      cell->setFrame({0, 0, w, kGridRowHeight});
      cell->setSelectionStyle(pf::TableViewCell::SelectionStyle::None);
      cell->contentView()->setBackgroundColor(pf::Color::white());
      // Done only when the cell is made: a reused one already holds the grid.
      cell->contentView()->addSubview(SzShGridView());
    }
    return cell;
  }
  auto bean = getSectionData(indexPath);
  // No bean means the single placeholder row that the base class counts for a section without
  // data. It has its own reuse identifier, so stock cells never take over its text label.
  if (!bean) {
    auto empty = table.dequeueReusableCell(kEmptyCell);
    if (!empty) {
      empty = std::make_shared<pf::TableViewCell>(pf::TableViewCell::Style::Default, kEmptyCell);
      empty->setSelectionStyle(pf::TableViewCell::SelectionStyle::None);
      empty->textLabel()->setFont(pf::Font::systemFont(16));
      empty->textLabel()->setTextColor(pf::Color::lightGray());
      empty->textLabel()->setTextAlignment(pf::TextAlignment::Center);
    }
    // A reused row says what its own section's last load did.
    empty->textLabel()->setText(getSectionDataArray(indexPath.section).failed ? kRefreshFailedText : kEmptyText);
    return empty;
  }
  auto cell = std::dynamic_pointer_cast<PriceSzShCell>(table.dequeueReusableCell(kSzShTableViewRowCell));
  if (!cell) {
    cell = std::make_shared<PriceSzShCell>(pf::TableViewCell::Style::Default, kSzShTableViewRowCell);
    cell->setFrame({0, 0, w, PriceNormalCell::kRowHeight});
    cell->setSelectionStyle(pf::TableViewCell::SelectionStyle::None);
    // The cell's parts are drawn once here; the lines below refill them each time the cell is
    // used.
    cell->drawAllStockCell();
  }
  // A reload hands the cells out again in another order: the one a finger
  // holds down (tinted by the highlight) may come back for another row.
  cell->contentView()->setBackgroundColor(pf::Color::white());
  cell->setDataToAllStockCell(*bean, indexPath.section);
  cell->setAccessibilityIdentifier("szsh.row." + std::to_string(indexPath.section) + "." +
                                   std::to_string(indexPath.row));
  return cell;
}

void PriceSzShTableView::didSelectRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
  // The grid reports its own taps through didSelectItemAtIndexPath.
  if (indexPath.section == 0) return;
  auto bean = getSectionData(indexPath);
  auto delegate = tableListViewDelegate();
  // A placeholder row has no bean, so tapping it does nothing.
  if (bean && delegate) delegate->doStockDetail(bean, indexPath.section);
}

float PriceSzShTableView::heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
  return indexPath.section == 0 ? kGridRowHeight : PriceNormalCell::kRowHeight;
}

float PriceSzShTableView::heightForHeaderInSection(pf::TableView& /*table*/, int section) {
  return section == 0 ? 0 : kGroupBarHeight;
}

std::shared_ptr<pf::View> PriceSzShTableView::viewForHeaderInSection(pf::TableView& table, int section) {
  if (section == 0) return nullptr;
  // A bar shows its title and whether its section is open; a reload that
  // changes neither keeps the bar on screen, with any finger on it.
  const bool expanded = isExpanded(section);
  const float width = bounds().width();
  // A section seen for the first time gets an entry with a null view, which makes the test below
  // build its bar. Collapsing section 1 turns expanded from true to false, so its bar is rebuilt
  // with the other arrow; a new width also rebuilds it, since the bar's buttons are placed by
  // width.
  GroupBar& kept = groupBars_[section];
  if (!kept.view || kept.expanded != expanded || kept.width != width) {
    kept = {PriceTableBaseView::viewForHeaderInSection(table, section), expanded, width};
  }
  return kept.view;
}
