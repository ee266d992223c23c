#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "info/InfoCompanyBeans.h"
#include "info/screens/NALDrawListView.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

// A page of the information panel that shows one table of texts: a
// loading prompt with a spinner until the reply, then the table in a
// scroll view, or "暂无数据" or "加载失败" in the prompt.
class InfoTablePageView : public pf::View {
 public:
  static constexpr const char* kLoading = "     加载数据中...";
  static constexpr const char* kLoadFail = "加载失败";
  static constexpr const char* kNoData = "暂无数据";
  // The prompt's height, and the page's until a table shows.
  static constexpr float kPromptHeight = 110;
  using Rows = std::vector<std::vector<std::string>>;

  explicit InfoTablePageView(const pf::Rect& frame);

  const std::shared_ptr<pf::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<pf::View>& promptView() const { return promptView_; }
  const std::shared_ptr<pf::Label>& promptLab() const { return promptLab_; }
  const std::shared_ptr<pf::ActivityIndicatorView>& activityView() const { return activityView_; }
  // The painter of the last table shown.
  const std::shared_ptr<NALDrawListView>& drawListView() const { return drawListView_; }

  // The height of what the page shows: the table once drawn (or the
  // "暂无数据" in its place), else the prompt.
  float contentHeight() const;
  // Makes the page, and the scroll view over it, as high as what it shows.
  void fitToContent();

 protected:
  // Shows a reply: with success and rows the table of that height and
  // those column widths; with success and no rows "暂无数据"; without
  // success "加载失败".
  void showTable(bool success, const std::optional<Rows>& rows, float height, const std::vector<float>& widths);
  float pageWidth() const { return bounds().size.width; }

 private:
  void drawView();

  std::shared_ptr<pf::ScrollView> scrollView_;
  std::shared_ptr<pf::View> promptView_;
  std::shared_ptr<pf::Label> promptLab_;
  std::shared_ptr<pf::ActivityIndicatorView> activityView_;
  std::shared_ptr<NALDrawListView> drawListView_;
};

// The company profile: fourteen labelled values.
class InfoCompanyIntroductionView : public InfoTablePageView {
 public:
  using InfoTablePageView::InfoTablePageView;
  void drawViewWithData(const std::vector<InfoCompantAboutBeans>& list, bool success);
  // The label and value rows of a profile.
  static Rows rowsOf(const InfoCompantAboutBeans& bean);
};

// The latest financial summary: fifteen labelled values, as sent.
class InfoFinanceView : public InfoTablePageView {
 public:
  using InfoTablePageView::InfoTablePageView;
  void drawViewWithData(const std::vector<InfoFinancialDataBeans>& list, bool success);
  static Rows rowsOf(const InfoFinancialDataBeans& bean);
};

// The top shareholders under a row of headings.
class StockHolderView : public InfoTablePageView {
 public:
  using InfoTablePageView::InfoTablePageView;
  void drawViewWithData(const std::vector<InfoHolderStateBeans>& list, bool success);
  static Rows rowsOf(const std::vector<InfoHolderStateBeans>& list);
  // Rank, names, shares held and share of the total on a page this wide.
  static std::vector<float> columnWidths(float pageWidth);
};
