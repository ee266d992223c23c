#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "quotes/data/HQNormalBean.h"
#include "quotes/screens/PriceListDelegates.h"
#include "quotes/screens/PriceTouchTableView.h"
#include "widgets/PullDelegate.h"
#include "widgets/RKLayout.h"

// One section of a grouped quote table.
struct PriceTableSection {
  std::vector<std::shared_ptr<HQNormalBean>> datas;
  // No rows yet: the section shows one loading row while expanded, which
  // the subclasses draw, and has no data.
  bool placeholder = false;
  // The section's own state; without it the table's isExpanded() holds.
  std::optional<bool> expanded;
  // Its last load failed while it had no rows: its placeholder says so.
  bool failed = false;
};

// Rows of a reply by section number written as text ("0", "1", ...).
using PriceSectionRows = std::map<std::string, std::vector<std::shared_ptr<HQNormalBean>>>;

// The grouped quote table the list pages subclass: sections under group
// bars (title, collapse arrow, "more"), an optional column bar with three
// sort buttons, pull-down refresh and pull-up load-more, a loading row
// while a section has no data, and a light row highlight. Subclasses supply
// the cells, the row and header heights and the column titles; a screen
// supplies the rows (refreshTableView) and answers the delegates.
class PriceTableBaseView : public pf::View,
                           public pf::TableViewDataSource,
                           public pf::TableViewDelegate,
                           public PullDelegate,
                           public PriceTouchTableViewDelegate {
 public:
  static constexpr float kGroupBarHeight = 35;
  static constexpr float kRefreshNoticeHeight = 24;
  static constexpr int kSortButtonTags[3] = {101, 102, 104};
  static constexpr int32_t kFirstPageRows = 20;

  // No titles and no table (the favourites view builds its own).
  explicit PriceTableBaseView(const pf::Rect& frame = {});

  // A view of class T (this one or a subclass) with one placeholder
  // section per title and its table over the whole view.
  template <class T = PriceTableBaseView>
  static std::shared_ptr<T> initWithFrame(const pf::Rect& frame, std::vector<std::string> sectionTitles) {
    auto view = std::make_shared<T>(frame);
    view->initData(std::move(sectionTitles));
    view->orderway_ = 2;
    view->touchTableView_ = view->creatTableViewControllerWithFrame({0, 0, frame.width(), frame.height()});
    view->addSubview(view->touchTableView_);
    return view;
  }

  // Starts over with these titles: every section a placeholder (a single
  // empty section without titles), all expanded, first page, descending.
  void initData(std::vector<std::string> sectionTitles);

  // Replaces the sections named by the keys, read by their integer value
  // (a key that is no number reads 0), with their rows; an empty array
  // becomes the placeholder. A section keeps its own collapsed or expanded
  // state. A key naming no section is ignored. Then ends the running pull
  // or (re)builds the table. Rows from a reply: the failure notice goes.
  void refreshTableView(const PriceSectionRows& rows);
  // A failed load: ends the running pull indicator and shows the failure
  // notice; the rows stay.
  void refreshError();

  // While refreshes fail, a line at the top of the page says
  // kRefreshFailedText on every quote page alike, and what lay there (the
  // table with its group bars, a column bar) moves down under it, so that
  // no control is hidden; refreshTableView (the next good reply) takes it
  // away and moves them back.
  static constexpr const char* kRefreshFailedText = "数据请求失败";
  void setRefreshFailing(bool failing);
  bool refreshFailing() const { return refreshNotice_ && !refreshNotice_->isHidden(); }
  // A section's load failed: while it has no rows, its placeholder says
  // so rather than that there is no data. Its next rows clear it.
  void markSectionFailed(int section);
  void PullDownLoadEnd();
  void PullUpLoadEnd();
  // Reloads the table that is in place, or makes it over the whole view.
  void initTableList();

  std::shared_ptr<PriceTouchTableView> creatTableViewControllerWithFrame(const pf::Rect& frame);

  // An empty record for a section that does not exist.
  const PriceTableSection& getSectionDataArray(int section) const;
  // The row's bean; nothing for a section without data or a row beyond it.
  std::shared_ptr<HQNormalBean> getSectionData(pf::IndexPath indexPath) const;
  static bool hasData(const PriceTableSection& section);

  void collapseOrExpand(int section);
  bool isExpanded(int section) const;
  void expandButtonClicked(pf::Button& button);
  void toMoreList(pf::Button& button);

  void pullDownRefresh();
  void pullUpGetData();

  // The 35-point group bar of a section; subclasses may heighten it and
  // put a column bar under it.
  virtual std::shared_ptr<pf::View> createTableHeader(int section);
  // The column bar with three sort buttons (tags 101, 102, 104, no action)
  // for an expanded section with data, otherwise nothing.
  std::shared_ptr<RKLayout> addTopGroupBar(const std::array<std::string, 3>& titles, const pf::Rect& frame,
                                           int section);
  // Moves the sort state on (2 → 1 → 0 → 2) and shows it on the button.
  void sortDataList(pf::Button& button);

  // Properties.
  const std::shared_ptr<PriceTouchTableView>& touchTableView() const { return touchTableView_; }
  const std::vector<PriceTableSection>& dataGroup() const { return dataGroup_; }
  const std::vector<std::string>& sectiontitleList() const { return sectiontitleList_; }
  bool isExpanded() const { return isExpanded_; }
  void setIsExpanded(bool expanded) { isExpanded_ = expanded; }
  std::shared_ptr<PriceTableBaseViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PriceTableBaseViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<PullUpDownDelegate> pullUpDownDelegate() const { return pullUpDownDelegate_.lock(); }
  void setPullUpDownDelegate(std::weak_ptr<PullUpDownDelegate> delegate) { pullUpDownDelegate_ = std::move(delegate); }
  // 0 none (first load or timer refresh), 1 pull-down, 2 pull-up.
  int32_t isUpOrDown() const { return isUpOrDown_; }
  int32_t rowOfPage() const { return rowOfPage_; }
  bool isDesc() const { return isDesc_; }
  void setIsDesc(bool desc) { isDesc_ = desc; }
  int32_t orderway() const { return orderway_; }

  // Table data source: subclasses supply the cells.
  int numberOfSectionsInTableView(pf::TableView& table) override;
  int numberOfRowsInSection(pf::TableView& table, int section) override;
  std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  // Table delegate.
  std::shared_ptr<pf::View> viewForHeaderInSection(pf::TableView& table, int section) override;
  float heightForFooterInSection(pf::TableView& /*table*/, int /*section*/) override { return 0; }
  bool shouldHighlightRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath /*indexPath*/) override { return true; }
  void didHighlightRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  void didUnhighlightRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  // Pull widget: 1 pulled down, anything else pulled up.
  void scrollViewLoadWithState(pf::ScrollView& scrollView, int state) override;
  // A pull-down whose load ended while the table moved ends when it rests.
  void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool decelerate) override;
  void scrollViewDidEndDecelerating(pf::ScrollView& scrollView) override;
  void scrollViewDidEndScrollingAnimation(pf::ScrollView& scrollView) override;

 protected:
  std::shared_ptr<PriceTableBaseView> shared() { return std::static_pointer_cast<PriceTableBaseView>(self()); }
  // For a subclass that places its own table (made with
  // creatTableViewControllerWithFrame) instead of one over the whole view.
  void setTouchTableView(std::shared_ptr<PriceTouchTableView> table) { touchTableView_ = std::move(table); }
  // 2 unsorted, 1 descending, 0 ascending, as sortDataList moves it.
  void setOrderway(int32_t orderway) { orderway_ = orderway; }
  // Moves what lies under the failure line down by `by` points (up when
  // negative): the table, made shorter by as much so its bottom stays.
  // A subclass moves its own bars too.
  virtual void moveUnderRefreshNotice(float by);
  // How far that is now: the line's height while it shows, else 0. A view
  // made meanwhile is placed that much lower.
  float refreshNoticeShift() const { return noticeShift_; }

 private:
  // Ends the pull-down indicator's load once the table rests: a load that
  // ended while the table still sprang back (or was dragged) would leave
  // the indicator armed by that movement, or the table resting where the
  // loading indicator was shown.
  void endPullDown();

  std::shared_ptr<PriceTouchTableView> touchTableView_;
  std::shared_ptr<pf::View> refreshNotice_;
  float noticeShift_ = 0;
  bool pullDownEndPending_ = false;
  std::vector<PriceTableSection> dataGroup_;
  std::vector<std::string> sectiontitleList_;
  bool isExpanded_ = true;
  std::weak_ptr<PriceTableBaseViewDelegate> delegate_;
  std::weak_ptr<PullUpDownDelegate> pullUpDownDelegate_;
  int32_t isUpOrDown_ = 0;
  int32_t rowOfPage_ = kFirstPageRows;
  bool isDesc_ = true;
  int32_t orderway_ = 2;
};
