/*
 * Builds three table pages around one shared sequence. The constructor lays a prompt with a
 * running spinner over an empty scroll view; later drawViewWithData turns a reply's beans into
 * rows and column widths for showTable, which either changes the prompt's text or takes the prompt
 * away for a new table. Heights are settled last: fitToContent measures what showTable left
 * behind, so it has to follow the drawing.
 */
#include "info/screens/InfoTablePageView.h"

#include <cmath>

#include "Classes/AppEgine/Core/Other/ColorHelper.h"
#include "platform/ui/LabelsMatrix.h"
#include "platform/ui/TextLayout.h"

InfoTablePageView::InfoTablePageView(const pf::Rect& frame) : pf::View(frame) { drawView(); }

void InfoTablePageView::drawView() {
  scrollView_ = std::make_shared<pf::ScrollView>(bounds());
  scrollView_->setScrollEnabled(true);
  scrollView_->setIndicatorStyle(pf::ScrollView::IndicatorStyle::Black);
  scrollView_->setBackgroundColor(ColorHelper::getAllColors(0));
  addSubview(scrollView_);

  const float w = bounds().size.width;
  promptView_ = std::make_shared<pf::View>(pf::Rect{0, 0, w, kPromptHeight});
  promptLab_ = std::make_shared<pf::Label>(promptView_->bounds());
  promptLab_->setTextAlignment(pf::TextAlignment::Center);
  promptLab_->setTextColor(pf::Color::gray());
  promptLab_->setBackgroundColor(pf::Color::clear());
  promptLab_->setText(kLoading);
  promptView_->addSubview(promptLab_);
  activityView_ = std::make_shared<pf::ActivityIndicatorView>(pf::ActivityIndicatorView::Style::Gray);
  activityView_->setFrame({w / 2 - 70, 40, 30, 30});
  activityView_->startAnimating();
  promptView_->addSubview(activityView_);
  addSubview(promptView_);
}

void InfoTablePageView::showTable(bool success, const std::optional<Rows>& rows, float height,
                                  const std::vector<float>& widths) {
  activityView_->stopAnimating();
  // Failure is tested before the rows, so a failed reply says so even when its list is empty. Both
  // early returns leave the prompt in the view.
  if (!success) {
    promptLab_->setText(kLoadFail);
    return;
  }
  if (!rows) {
    promptLab_->setText(kNoData);
    return;
  }
  promptView_->removeFromSuperview();
  if (drawListView_) drawListView_->removeFromSuperview();
  drawListView_ = std::make_shared<NALDrawListView>();
  drawListView_->drawTwo_dimensionalTable({0, 0, pageWidth(), height}, widths, *rows, std::nullopt);
  scrollView_->addSubview(drawListView_);
}

// With a matrix this is the table's height. When a row did not fit the columns there is no matrix,
// so the lower edge of the label counts instead: 100 for a label from y = 0 that is 100 high.
float InfoTablePageView::contentHeight() const {
  if (!drawListView_) return kPromptHeight;
  if (drawListView_->matrix()) return drawListView_->tableHeight();
  if (const auto& noData = drawListView_->noDataLabel()) return noData->frame().maxY();
  return kPromptHeight;
}

void InfoTablePageView::fitToContent() {
  const pf::Rect f = frame();
  setFrame({f.x(), f.y(), f.width(), contentHeight()});
  // bounds() is read after setFrame because it then gives the new height; read before, it would
  // leave the scroll view at the old one.
  scrollView_->setFrame(bounds());
}

namespace {

// A missing value becomes an empty text, so a row keeps one text for each column; a row that came
// out shorter would cost the whole table.
std::string text(const std::optional<std::string>& value) { return value.value_or(""); }

}  // namespace

InfoTablePageView::Rows InfoCompanyIntroductionView::rowsOf(const InfoCompantAboutBeans& b) {
  return {{"公司名称", text(b.chiname)},     {"英文名称", text(b.engname)},
          {"证券简称", text(b.chinameabbr)}, {"证券代码", text(b.stock_code)},
          {"成立时间", text(b.founddate)},   {"注册地址", text(b.regaddress)},
          {"邮政编码", text(b.postalcode)},  {"经营范围", text(b.businesscope)},
          {"法人代表", text(b.legalrepr)},   {"证券事务代表", text(b.securities_ar)},
          {"联系电话", text(b.telcode)},     {"传真", text(b.fax)},
          {"网址", text(b.website)},         {"电子邮箱", text(b.email)}};
}

void InfoCompanyIntroductionView::drawViewWithData(const std::vector<InfoCompantAboutBeans>& list, bool success) {
  const float w = pageWidth();
  // Just the first bean is shown, and an empty list becomes nullopt before front() could be called
  // on it. The second column takes what the first leaves, 220 of 320 points.
  showTable(success, list.empty() ? std::nullopt : std::optional(rowsOf(list.front())), 100, {100, w - 100});
}

InfoTablePageView::Rows InfoFinanceView::rowsOf(const InfoFinancialDataBeans& b) {
  return {{"报告期", text(b.enddate)},
          {"总资产", text(b.total_assets)},
          {"公司代码", text(b.companycode)},
          {"基本每股收益(元/股)", text(b.basiceps)},
          {"证券名称", text(b.stock_name)},
          {"证券代码", text(b.stock_code)},
          {"每股净资产(元/股)", text(b.bvps)},
          {"营业收入(元)", text(b.business_income)},
          {"营业成本(元)", text(b.business_cost)},
          {"营业利润(元)", text(b.business_profit)},
          {"利润总额(元)", text(b.total_profit)},
          {"净利润", text(b.net_profit)},
          {"每股经营活动产生的现金流量净额(元/股)", text(b.netcashflowoperps)},
          {"每股现金净流量(元/股)", text(b.netcashflowps)},
          {"加权平均净资产收益率(%)", text(b.weightedroe)}};
}

void InfoFinanceView::drawViewWithData(const std::vector<InfoFinancialDataBeans>& list, bool success) {
  const float w = pageWidth();
  showTable(success, list.empty() ? std::nullopt : std::optional(rowsOf(list.front())), 200, {200, w - 200});
}

InfoTablePageView::Rows StockHolderView::rowsOf(const std::vector<InfoHolderStateBeans>& list) {
  Rows rows{{"排名", "股东名单", "持股数(万股)", "占总股本(%)"}};
  for (const auto& b : list) {
    rows.push_back({text(b.SHNO), text(b.SHNAMES), text(b.HOLDSUM), text(b.PCTOFTOTALSHARES)});
  }
  return rows;
}

std::vector<float> StockHolderView::columnWidths(float pageWidth) {
  // Each heading reads on one line: a column too narrow for its heading
  // and the cell's insets widens, and the names column, whose long names
  // wrap anyway, gives up the room.
  std::vector<float> widths{40, 120, 80, pageWidth - 240};
  const std::vector<std::string> headings = rowsOf({}).front();
  const pf::Font font = pf::LabelsMatrix::cellFont();
  // Column 1 is left out because it pays for the others. If column 2 needs 95 points, it grows
  // from 80 to 95 and column 1 shrinks from 120 to 105, so the sum stays the page's width.
  for (size_t c : {0, 2, 3}) {
    const float needed = std::ceil(pf::measureText(headings[c], font).width) + 2 * pf::LabelsMatrix::kInset + 1;
    if (widths[c] >= needed) continue;
    widths[1] -= needed - widths[c];
    widths[c] = needed;
  }
  return widths;
}

void StockHolderView::drawViewWithData(const std::vector<InfoHolderStateBeans>& list, bool success) {
  // The list is tested here because rowsOf returns the headings even for no holders, which would
  // show as a table of headings alone instead of the prompt.
  showTable(success, list.empty() ? std::nullopt : std::optional(rowsOf(list)), 100, columnWidths(pageWidth()));
}
