#pragma once

// A quote list page as the list screens build one on PriceTableBaseView,
// for the tests, the snapshots and the benchmark: change, turnover or flow
// rows of PriceSzShCell under group bars, a column bar with three sort
// buttons under every expanded section with data, and a loading row for
// the placeholder.
#include <map>
#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "quotes/screens/PriceSzShCell.h"
#include "quotes/screens/PriceTableBaseView.h"

namespace price_test {

class SampleQuoteList : public PriceTableBaseView {
 public:
  static constexpr float kColumnBarHeight = 39;
  static constexpr const char* kLoadingText = "正在加载...";

  using PriceTableBaseView::PriceTableBaseView;

  // The table type each section's rows are filled with (0 when not given);
  // the turnover table titles its last column accordingly.
  std::map<int, int32_t> tableTypes;

  int32_t tableType(int section) const {
    auto type = tableTypes.find(section);
    return type == tableTypes.end() ? 0 : type->second;
  }

  bool hasColumnBar(int section) const { return isExpanded(section) && hasData(getSectionDataArray(section)); }

  float heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath /*indexPath*/) override {
    return PriceNormalCell::kRowHeight;
  }
  float heightForHeaderInSection(pf::TableView& /*table*/, int section) override {
    return kGroupBarHeight + (hasColumnBar(section) ? kColumnBarHeight : 0);
  }

  std::shared_ptr<pf::View> createTableHeader(int section) override {
    auto header = PriceTableBaseView::createTableHeader(section);
    const float w = bounds().width();
    const char* last = tableType(section) == PriceSzShCell::kTurnoverTable ? "换手率" : "涨幅";
    if (auto bar = addTopGroupBar({"名称", "最新", last}, {0, kGroupBarHeight, w, 38}, section)) {
      header->setFrame({0, 0, w, kGroupBarHeight + kColumnBarHeight});
      for (int tag : kSortButtonTags) {
        if (auto button = std::dynamic_pointer_cast<pf::Button>(bar->viewWithTag(tag))) {
          button->addTarget<PriceTableBaseView>(
              shared(), [](PriceTableBaseView& v, pf::Control& c) { v.sortDataList(static_cast<pf::Button&>(c)); },
              pf::Control::TouchUpInside);
        }
      }
      header->addSubview(bar);
    }
    return header;
  }

  std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override {
    auto bean = getSectionData(indexPath);
    if (!bean) {
      auto loading = table.dequeueReusableCell("loading");
      if (!loading) {
        loading = std::make_shared<pf::TableViewCell>(pf::TableViewCell::Style::Default, "loading");
        loading->textLabel()->setText(kLoadingText);
        loading->textLabel()->setTextAlignment(pf::TextAlignment::Center);
      }
      return loading;
    }
    auto cell = std::dynamic_pointer_cast<PriceSzShCell>(table.dequeueReusableCell("PriceSzShCell"));
    if (!cell) {
      cell = std::make_shared<PriceSzShCell>(pf::TableViewCell::Style::Default, "PriceSzShCell");
      cell->drawAllStockCell();
    }
    cell->setDataToAllStockCell(*bean, tableType(indexPath.section));
    return cell;
  }
};

}  // namespace price_test
