/*
 * Fills the new-share table from beans that the base class keeps by section. A new list goes to
 * refreshTableView under its section number, and the table callbacks then fetch the bean for each
 * index path and choose between a quote cell and an empty-text cell. Section 0 takes part in all
 * of this but gets zero heights, so only the quotes take up room. The header built for a section
 * and the height reported for it are decided in separate methods and have to agree.
 */
#include "quotes/screens/PriceNewShareView.h"

#include "quotes/screens/PriceNewShareCell.h"

namespace {

constexpr const char* kNewShareViewRowCell = "NORMALCELL";
constexpr const char* kNewShareEmptyCell = "EMPTYCELL";

}  // namespace

const std::array<std::string, 3>& PriceNewShareView::columnTitles(int section) {
  static const std::array<std::string, 3> kCalendar = {"名称  ", "发行价", "申购日期"};
  static const std::array<std::string, 3> kQuotes = {"名称  ", "当前价", "累计涨幅"};
  static const std::array<std::string, 3> kNone = {};
  return section == 0 ? kCalendar : section == 1 ? kQuotes : kNone;
}

// The section number is passed on as a text key, so type 1 sends the list under "1".
void PriceNewShareView::reloadNewShareDataList(const std::vector<std::shared_ptr<HQNormalBean>>& list, int type) {
  refreshTableView({{std::to_string(type), list}});
}

std::shared_ptr<pf::View> PriceNewShareView::createTableHeader(int section) {
  auto header = PriceTableBaseView::createTableHeader(section);
  const float w = bounds().width();
  // The column bar lies below the group bar, from 34 to 69, which is why the header is enlarged to
  // 70. When no bar is returned, the header keeps the frame the base class gave it.
  if (auto columns = addTopGroupBar(columnTitles(section), {0, 34, w, 35}, section)) {
    header->setFrame({0, 0, w, kHeaderWithColumnsHeight});
    header->addSubview(columns);
    titleView_ = columns;
  }
  return header;
}

std::shared_ptr<pf::View> PriceNewShareView::viewForHeaderInSection(pf::TableView& table, int section) {
  // The calendar's header has no height.
  if (section == 0) return nullptr;
  return PriceTableBaseView::viewForHeaderInSection(table, section);
}

std::shared_ptr<pf::TableViewCell> PriceNewShareView::cellForRowAtIndexPath(pf::TableView& table,
                                                                            pf::IndexPath indexPath) {
  auto bean = getSectionData(indexPath);
  if (!bean) {
    // The empty cell has its own reuse identifier, so it is not mixed up with quote cells. Its
    // text and style do not depend on the row, so setting them once at creation is enough.
    auto empty = table.dequeueReusableCell(kNewShareEmptyCell);
    if (!empty) {
      empty = std::make_shared<pf::TableViewCell>(pf::TableViewCell::Style::Default, kNewShareEmptyCell);
      empty->setSelectionStyle(pf::TableViewCell::SelectionStyle::None);
      empty->textLabel()->setText(kEmptyText);
      empty->textLabel()->setFont(pf::Font::systemFont(16));
      empty->textLabel()->setTextColor(pf::Color::lightGray());
      empty->textLabel()->setTextAlignment(pf::TextAlignment::Center);
    }
    return empty;
  }
  auto cell = std::dynamic_pointer_cast<PriceNewShareCell>(table.dequeueReusableCell(kNewShareViewRowCell));
  // The fixed look is set up only for a new cell; a reused one goes straight to receiving its
  // data.
  if (!cell) {
    cell = std::make_shared<PriceNewShareCell>(pf::TableViewCell::Style::Default, kNewShareViewRowCell);
    cell->setFrame({0, 0, table.bounds().width(), PriceNormalCell::kRowHeight});
    cell->setSelectionStyle(pf::TableViewCell::SelectionStyle::None);
    cell->contentView()->setBackgroundColor(pf::Color::white());
    cell->drawAllStockCell();
  }
  // Calendar rows are kept but never shown.
  if (indexPath.section != 0) cell->setDataToAllStockCell(*bean, indexPath.section);
  cell->setAccessibilityIdentifier("newshare.row." + std::to_string(indexPath.section) + "." +
                                   std::to_string(indexPath.row));
  return cell;
}

void PriceNewShareView::didSelectRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
  auto bean = getSectionData(indexPath);
  auto delegate = tableListViewDelegate();
  // A tap on the empty-text row finds no bean and is ignored. The locked delegate is held in a
  // local, so it stays alive during the call.
  if (bean && delegate) delegate->doStockDetail(bean, indexPath.section);
}

float PriceNewShareView::heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
  return indexPath.section == 0 ? 0 : PriceNormalCell::kRowHeight;
}

float PriceNewShareView::heightForHeaderInSection(pf::TableView& /*table*/, int section) {
  if (section == 0) return 0;
  // The larger height leaves room for the column bar made in createTableHeader; a collapsed or
  // empty section gets the group bar's height alone.
  return isExpanded(section) && hasData(getSectionDataArray(section)) ? kHeaderWithColumnsHeight : kGroupBarHeight;
}
