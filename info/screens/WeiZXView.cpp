/*
 * Shows the news list as a table, with the first item's picture as its header, or a line of text
 * while there is no list. drawView makes the text line and must run before refreshData, which
 * keeps the list and builds the table or changes the text. The table then reads its rows and its
 * header from that one kept list, and a chosen row goes to the delegate as its whole item.
 */
#include "info/screens/WeiZXView.h"

#include <algorithm>

#include "Classes/AppEgine/Core/Other/ColorHelper.h"
#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "Classes/AppEgine/Core/Other/TradeCommonUtil.h"
#include "info/screens/InfoScreenVersion.h"
#include "info/screens/InfoWebImages.h"
#include "platform/ui/ImageView.h"

namespace {

// A text that is no colour gives white.
pf::Color color(const char* text) { return TradeCommonUtil::stringToColor(text).value_or(pf::Color::white()); }

// Gives an empty string for a missing key, a value that is no string or an item that is no object,
// so a malformed item shows blanks instead of throwing.
std::string textOf(const nlohmann::json& item, const char* key) {
  if (!item.is_object()) return "";
  auto it = item.find(key);
  return it != item.end() && it->is_string() ? it->get<std::string>() : "";
}

// The labels of a reused cell are found again by these tags, and the tests look for the same
// numbers.
constexpr int kTitleTag = 1;
constexpr int kDateTag = 2;

}  // namespace

std::shared_ptr<WeiZXView> WeiZXView::initWithFrame(const pf::Rect& frame) {
  return std::make_shared<WeiZXView>(frame);
}

WeiZXView::WeiZXView(const pf::Rect& frame) : pf::View(frame) {}

// The text line, the cover and the table all start at this height.
float WeiZXView::top() const { return infoscreens::beforeSeven() ? 10 : 70; }

void WeiZXView::drawView() {
  setBackgroundColor(color("#f4f4f4"));
  stateLabel_ = std::make_shared<pf::Label>(pf::Rect{0, top(), bounds().size.width, 30});
  stateLabel_->setFont(pf::Font::systemFont(16));
  stateLabel_->setTextColor(pf::Color::rgb255(87, 108, 137));
  stateLabel_->setTextAlignment(pf::TextAlignment::Center);
  stateLabel_->setBackgroundColor(color("#F9F9F9"));
  stateLabel_->setText(kLoading);
  addSubview(stateLabel_);
}

void WeiZXView::showLoading() {
  if (stateLabel_) stateLabel_->setText(kLoading);
}

// No list, or something other than an array, is a failure; an empty array has its own text. Only a
// list with items reaches the table.
void WeiZXView::refreshData(const std::optional<nlohmann::json>& list) {
  if (!list || !list->is_array()) {
    dataList_ = nlohmann::json::array();
    stateLabel_->setText(kFailed);
    return;
  }
  dataList_ = *list;
  if (dataList_.empty()) {
    stateLabel_->setText(kEmpty);
    return;
  }
  initTableList();
}

// With a footer, even an empty one, the table draws no separator lines for rows that do not exist
// below the last item.
void WeiZXView::setExtraCellLineHidden(pf::TableView& table) {
  auto footer = std::make_shared<pf::View>();
  footer->setBackgroundColor(pf::Color::clear());
  table.setTableFooterView(footer);
}

// Builds the table for the first list and only reloads it for later ones, so there is one table
// for the life of the view.
void WeiZXView::initTableList() {
  if (pageTable_) {
    pageTable_->reloadData();
    return;
  }
  const float w = bounds().size.width;
  const float h = bounds().size.height;
  // Laid exactly over the text line, which stays in the view beneath it and would otherwise show
  // beside the narrower table.
  auto cover = std::make_shared<pf::View>(pf::Rect{0, top(), w, 30});
  cover->setBackgroundColor(color("#f4f4f4"));
  addSubview(cover);
  // In a view of 320 by 480 with a top of 70, the table is 307.2 wide, starts at 6.4 and ends at
  // 420.
  pageTable_ = std::make_shared<pf::TableView>(pf::Rect{0.02f * w, top(), 0.96f * w, h - 130});
  // The view owns the table, so the table gets weak pointers back; strong ones would keep both
  // alive for good.
  auto me = std::static_pointer_cast<WeiZXView>(self());
  pageTable_->setDataSource(std::weak_ptr<pf::TableViewDataSource>(me));
  pageTable_->setDelegate(std::weak_ptr<pf::TableViewDelegate>(me));
  pageTable_->layer().borderWidth = 1;
  pageTable_->layer().borderColor = color("#DDDDDD");
  pageTable_->setBackgroundColor(ColorHelper::getAllColors(0));
  pageTable_->setAccessibilityIdentifier("weizx.list");
  setExtraCellLineHidden(*pageTable_);
  if (!infoscreens::beforeSeven()) pageTable_->setSeparatorInset({});
  addSubview(pageTable_);
}

// Only the first item decides, and a path of blanks counts as none.
bool WeiZXView::hasBanner() const {
  return !dataList_.empty() && !StringHelper::isEmpty(textOf(dataList_.front(), "image_path"));
}

int WeiZXView::numberOfRowsInSection(pf::TableView&, int) { return static_cast<int>(dataList_.size()); }

std::shared_ptr<pf::TableViewCell> WeiZXView::cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) {
  auto cell = table.dequeueReusableCell(kCellIdentifier);
  if (!cell) {
    cell = std::make_shared<pf::TableViewCell>(pf::TableViewCell::Style::Default, kCellIdentifier);
    const float cw = cell->bounds().size.width;
    const float ch = cell->bounds().size.height;
    auto title = std::make_shared<pf::Label>(pf::Rect{5, 0, cw - 20, ch});
    title->setFont(pf::Font::systemFont(14));
    title->setTextColor(pf::Color::black());
    title->setBackgroundColor(pf::Color::clear());
    title->setTag(kTitleTag);
    cell->contentView()->addSubview(title);
    auto date = std::make_shared<pf::Label>(pf::Rect{0.55f * cw - 3, 0, 0.4f * cw, ch});
    date->setTextAlignment(pf::TextAlignment::Right);
    date->setFont(pf::Font::systemFont(12));
    date->setTextColor(pf::Color::lightGray());
    date->setBackgroundColor(pf::Color::clear());
    date->setTag(kDateTag);
    cell->contentView()->addSubview(date);
    if (infoscreens::beforeSeven()) cell->setSelectionStyle(pf::TableViewCell::SelectionStyle::None);
  }
  const auto row = static_cast<size_t>(indexPath.row);
  // A row past the end of the list gives a null item, which shows as empty texts.
  const nlohmann::json item = row < dataList_.size() ? dataList_[row] : nlohmann::json();
  // Every row shows its own item, reused cells too.
  auto title = std::static_pointer_cast<pf::Label>(cell->viewWithTag(kTitleTag));
  auto date = std::static_pointer_cast<pf::Label>(cell->viewWithTag(kDateTag));
  title->setText(textOf(item, "title"));
  date->setText(textOf(item, "publish_date") + "     ");
  // The right-aligned date lies over the title's frame: end the title where
  // the date's text begins, so a long headline is cut short instead of
  // running under the date.
  const pf::Rect dateFrame = date->frame();
  const float dateText = date->sizeThatFits(dateFrame.size).width;
  // The title may have been narrowed for the row the cell showed before, so its full width is
  // worked out from the date's frame, which never changes: 128 / 0.4 - 20 = 300 for a cell 320
  // wide.
  const float fullWidth = dateFrame.size.width / 0.4f - 20;
  pf::Rect titleFrame = title->frame();
  // In that cell the date's frame ends at 301. A date text 70 wide leaves the title 301 - 70 - 4 -
  // 5 = 222, so it stops 4 points before the date. A very wide date gives 0, not a negative width.
  titleFrame.size.width = std::max(
      0.0f, std::min(fullWidth, dateFrame.origin.x + dateFrame.size.width - dateText - 4 - titleFrame.origin.x));
  title->setFrame(titleFrame);
  cell->setAccessibilityIdentifier("weizx.row." + std::to_string(row));
  return cell;
}

float WeiZXView::heightForRowAtIndexPath(pf::TableView&, pf::IndexPath) { return kRowHeight; }

float WeiZXView::heightForHeaderInSection(pf::TableView&, int) { return hasBanner() ? kBannerHeight : 0; }

std::shared_ptr<pf::View> WeiZXView::viewForHeaderInSection(pf::TableView&, int) {
  if (!hasBanner()) return nullptr;
  const float w = bounds().size.width;
  const nlohmann::json& first = dataList_.front();
  // The picture is 30 points higher than the header. The title strip lies from 90 to 120 and so
  // ends at the header's lower edge.
  auto banner = std::make_shared<pf::ImageView>(pf::Rect{0, 0, w, 150});
  banner->setAccessibilityIdentifier("weizx.banner");
  infoscreens::loadWebImage(banner, std::string(kServerBase) + textOf(first, "image_path"));
  auto strip = std::make_shared<pf::Label>(pf::Rect{0, 90, w, 30});
  strip->setBackgroundColor(pf::Color::black().withAlpha(0.6f));
  strip->setTextColor(pf::Color::white());
  strip->setFont(pf::Font::systemFont(14));
  strip->setText(textOf(first, "title"));
  banner->addSubview(strip);
  return banner;
}

void WeiZXView::didSelectRowAtIndexPath(pf::TableView&, pf::IndexPath indexPath) {
  const auto row = static_cast<size_t>(indexPath.row);
  if (row >= dataList_.size()) return;
  // The delegate may be gone or not set, and then the tap does nothing.
  if (auto d = delegate()) d->dojump(dataList_[row]);
}

void WeiZXView::scrollViewDidScroll(pf::ScrollView& scrollView) {
  const float y = scrollView.contentOffset().y;
  // While the list is pulled down below its start, the inset stays as it was. Otherwise it follows
  // the offset: 20 gives -20, and 60 gives -40.
  if (y < 0) return;
  // The banner slides under the navigation bar, at most 40 points.
  scrollView.setContentInset({y <= kMaxInset ? -y : -kMaxInset, 0, 0, 0});
}
