/*
 * Shows the index quotes as one table section, with a placeholder row while there is no quote to
 * show. reloadExpondsDataList and showLoadFailure set loadFailed_ and redraw the table;
 * cellForRowAtIndexPath then picks a quote cell or the placeholder by whether the row has a bean.
 * The placeholder takes its text and spinner from loadFailed_ at that moment.
 */
#include "quotes/screens/PriceExpondsView.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "quotes/screens/PriceExpondsCell.h"

namespace {

// Two identifiers keep the reuse pools apart, so a placeholder is not handed out where a quote
// cell is expected.
constexpr const char* kRowCell = "NORMALCELL";
constexpr const char* kPlaceholderCell = "PLACEHOLDERCELL";

}  // namespace

void PriceExpondsView::reloadExpondsDataList(const std::vector<std::shared_ptr<HQNormalBean>>& beans) {
  // Cleared before the refresh because a placeholder drawn for an empty list reads the flag.
  loadFailed_ = false;
  refreshTableView({{"0", beans}});
}

void PriceExpondsView::showLoadFailure() {
  if (hasData(getSectionDataArray(0))) return;  // the rows stay as they are
  loadFailed_ = true;
  if (touchTableView()) touchTableView()->reloadData();
}

void PriceExpondsView::showPlaceholderState(pf::TableViewCell& cell) const {
  // Text and spinner are set on each use, since a reused cell may still show the other state.
  cell.textLabel()->setText(loadFailed_ ? kFailedText : kLoadingText);
  for (const auto& view : cell.contentView()->subviews()) {
    auto spinner = std::dynamic_pointer_cast<pf::ActivityIndicatorView>(view);
    if (!spinner) continue;
    // A failed load has nothing under way to turn for.
    spinner->setHidden(loadFailed_);
    if (loadFailed_) {
      spinner->stopAnimating();
    } else {
      spinner->startAnimating();
    }
  }
}

std::shared_ptr<pf::View> PriceExpondsView::createTableHeader(int section) {
  auto header = PriceTableBaseView::createTableHeader(section);
  const float w = bounds().width();
  if (auto columns = addTopGroupBar({"证券名称", "最新指数", "涨跌幅"}, {0, 34, w, 35}, section)) {
    // This height must agree with heightForHeaderInSection. The column bar covers 34 to 69 within
    // the 70 points.
    header->setFrame({0, 0, w, kHeaderWithColumnsHeight});
    header->addSubview(columns);
  }
  return header;
}

float PriceExpondsView::heightForHeaderInSection(pf::TableView& /*table*/, int section) {
  return hasColumnBar(section) ? kHeaderWithColumnsHeight : kGroupBarHeight;
}

std::shared_ptr<PriceNormalCell> PriceExpondsView::makeRowCell() {
  return std::make_shared<PriceExpondsCell>(pf::TableViewCell::Style::Default, kRowCell);
}

std::shared_ptr<pf::TableViewCell> PriceExpondsView::makePlaceholderCell(float width) {
  auto cell = std::make_shared<pf::TableViewCell>(pf::TableViewCell::Style::Default, kPlaceholderCell);
  cell->setSelectionStyle(pf::TableViewCell::SelectionStyle::None);
  cell->textLabel()->setText(kLoadingText);
  cell->textLabel()->setFont(pf::Font::systemFont(16));
  cell->textLabel()->setTextColor(pf::Color::lightGray());
  cell->textLabel()->setTextAlignment(pf::TextAlignment::Center);
  auto spinner = std::make_shared<pf::ActivityIndicatorView>(pf::ActivityIndicatorView::Style::Gray);
  const pf::Size size = pf::ActivityIndicatorView::sizeForStyle(pf::ActivityIndicatorView::Style::Gray);
  // Centres the spinner 60 points left of the middle and 30 down: with a width of 320 and a
  // spinner of 20 by 20, its origin is (90, 20).
  spinner->setFrame({width / 2 - 60 - size.width / 2, 30 - size.height / 2, size.width, size.height});
  spinner->startAnimating();
  cell->contentView()->addSubview(spinner);
  return cell;
}

std::shared_ptr<pf::TableViewCell> PriceExpondsView::cellForRowAtIndexPath(pf::TableView& table,
                                                                           pf::IndexPath indexPath) {
  auto bean = getSectionData(indexPath);
  if (!bean) {
    auto placeholder = table.dequeueReusableCell(kPlaceholderCell);
    if (!placeholder) placeholder = makePlaceholderCell(table.bounds().width());
    showPlaceholderState(*placeholder);
    return placeholder;
  }
  auto cell = std::dynamic_pointer_cast<PriceNormalCell>(table.dequeueReusableCell(kRowCell));
  if (!cell) {
    cell = makeRowCell();
    cell->setFrame({0, 0, table.bounds().width(), PriceNormalCell::kRowHeight});
    cell->setSelectionStyle(pf::TableViewCell::SelectionStyle::None);
    cell->contentView()->setBackgroundColor(pf::Color::white());
    // The subviews are drawn once, when the cell is created; a reused cell just gets new data.
    cell->drawAllStockCell();
  }
  cell->setDataToAllStockCell(*bean, indexPath.section);
  cell->setAccessibilityIdentifier("index.row." + std::to_string(indexPath.row));
  return cell;
}

void PriceExpondsView::didSelectRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
  auto bean = getSectionData(indexPath);
  auto delegate = tableListViewDelegate();
  // The placeholder row has no bean, so tapping it does nothing.
  if (bean && delegate) delegate->doStockDetail(bean, indexPath.section);
}
