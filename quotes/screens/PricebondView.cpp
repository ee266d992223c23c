/*
 * Fills and draws a grouped table of bond quotes and passes taps on to a delegate. A reload hands
 * one section's list to the base table, which gives back a bean for a row when the section has
 * one. Rows, taps and header heights are all worked out from that section data, so they change
 * together. A row without a bean becomes a centred placeholder.
 */
#include "quotes/screens/PricebondView.h"

#include "quotes/screens/PriceBondCell.h"

namespace {
constexpr const char* kbondViewRowCell = "NORMALCELL";
}  // namespace

void PricebondView::reloadBondDataList(const std::vector<std::shared_ptr<HQNormalBean>>& list, int section) {
  refreshTableView({{std::to_string(section), list}});
}

std::shared_ptr<pf::TableViewCell> PricebondView::cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) {
  auto bean = getSectionData(indexPath);
  // The cell shown at that place, when it shows the same kind of row.
  auto cell = std::dynamic_pointer_cast<PriceBondCell>(table.cellForRowAtIndexPath(indexPath));
  // True when both sides agree: placeholder text and no bean, or other text and a bean. When a
  // group gains its first rows or loses its last, they differ and a new cell is built.
  if (cell && (cell->textLabel()->text() == kEmptyText) == !bean) {
    return cell;
  }
  cell = std::make_shared<PriceBondCell>(pf::TableViewCell::Style::Default, kbondViewRowCell);
  cell->setFrame({0, 0, table.bounds().width(), PriceNormalCell::kRowHeight});
  cell->setSelectionStyle(pf::TableViewCell::SelectionStyle::None);
  cell->contentView()->setBackgroundColor(pf::Color::white());
  if (bean) {
    cell->drawAllStockCell();
    cell->setDataToAllStockCell(*bean, indexPath.section);
  } else {
    cell->textLabel()->setText(kEmptyText);
    cell->textLabel()->setTextAlignment(pf::TextAlignment::Center);
    cell->textLabel()->setFont(pf::Font::systemFont(16));
    cell->textLabel()->setTextColor(pf::Color::lightGray());
  }
  cell->setAccessibilityIdentifier("bond.row." + std::to_string(indexPath.section) + "." +
                                   std::to_string(indexPath.row));
  return cell;
}

void PricebondView::didSelectRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
  auto bean = getSectionData(indexPath);
  auto delegate = tableListViewDelegate();
  // A placeholder row has no bean and the delegate is held weakly, so either may be null here.
  if (bean && delegate) delegate->doStockDetail(bean, indexPath.section);
}

float PricebondView::heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath /*indexPath*/) {
  return PriceNormalCell::kRowHeight;
}

bool PricebondView::showsColumnBar(int section) const {
  return section == kRepoSection && isExpanded(section) && hasData(getSectionDataArray(section));
}

float PricebondView::heightForHeaderInSection(pf::TableView& /*table*/, int section) {
  return showsColumnBar(section) ? kRepoHeaderHeight : kGroupBarHeight;
}

std::shared_ptr<pf::View> PricebondView::createTableHeader(int section) {
  auto header = PriceTableBaseView::createTableHeader(section);
  // The same test sets the height in heightForHeaderInSection(), so the frame and the reserved
  // space agree. The bar at y 34, 35 points high, ends at 69, inside the 70.
  if (!showsColumnBar(section)) return header;
  const float w = bounds().width();
  pf::Rect frame = header->frame();
  frame.size.height = kRepoHeaderHeight;
  header->setFrame(frame);
  if (auto bar = addTopGroupBar({"名称  ", "当前价", "日年化收益"}, {0, 34, w, 35}, section)) header->addSubview(bar);
  return header;
}
