/*
 * Builds the sortable header and the rows of the member list. The rows come from the list the base
 * class keeps, while the load, pull and sort steps stay with the base.
 */
#include "quotes/screens/PricePlatStockListView.h"

#include "Classes/AppEgine/Core/Other/ColorHelper.h"
#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "platform/ui/TextLayout.h"
#include "quotes/screens/PriceOrderArrow.h"
#include "quotes/screens/PriceUpLeadPlatCell.h"

void PricePlatStockListView::addTopBar() {
  makeHeadView();
  addHeaderButton("名称代码", 0.35f, 101);
  addHeaderButton("当前价", 0.30f, 102);
  auto sort = addHeaderButton("涨跌幅", 0.35f, kSortTag);
  sort->setAccessibilityIdentifier(identifierPrefix() + ".sort");
  sort->addTarget<PricePlateListView>(
      std::static_pointer_cast<PricePlateListView>(self()),
      [](PricePlateListView& view, pf::Control& c) { view.updateOrder(static_cast<pf::Button&>(c)); },
      pf::Control::TouchUpInside);
  // The button may have had no layout yet, so the title is measured in the font addHeaderButton
  // gives it; isDesc() still has its default here, so the arrow starts down.
  placeOrderArrow(*sort, ImageHelper::localImage(isDesc() ? "arrow_down.png" : "arrow_up.png"),
                  pf::measureText("涨跌幅", pf::Font::boldSystemFont(16)).width);
  setChangePercBut(sort);
}

std::shared_ptr<pf::TableViewCell> PricePlatStockListView::cellForRowAtIndexPath(pf::TableView& table,
                                                                                 pf::IndexPath indexPath) {
  // The cell on screen at that place, else a new one: members are not
  // taken from the reuse queue.
  if (auto shown = table.cellForRowAtIndexPath(indexPath)) return shown;
  auto cell = makeCell(table);
  // A row outside the list gets an undrawn cell instead of a read past the list's end.
  if (indexPath.row >= 0 && static_cast<size_t>(indexPath.row) < dataList().size()) {
    cell->drawPlatStockCell(*dataList()[static_cast<size_t>(indexPath.row)]);
    cell->contentView()->setBackgroundColor(ColorHelper::getAllColors(0));
  }
  cell->setAccessibilityIdentifier(identifierPrefix() + ".row." + std::to_string(indexPath.row));
  return cell;
}
