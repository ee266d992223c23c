#pragma once

#include <memory>

#include "platform/ui/TableView.h"
#include "widgets/UIGridViewCell.h"
#include "widgets/UIGridViewDelegate.h"
#include "widgets/UIGridViewRow.h"

class AppContextImpl;

// A table that shows a grid: each row holds a run of cells side by side,
// supplied by a UIGridViewDelegate like table cells, with per-column widths
// and per-row heights. Cells sit 10 points below a row's top and end 10
// above its bottom, 5 points before the first and between cells. A row
// reused from a fuller one hides the cells it does not need.
//
// The grid is its own table data source and delegate. Its grid delegate is
// held weakly (a screen that owns the grid is usually its delegate).
class UIGridView : public pf::TableView, public pf::TableViewDataSource, public pf::TableViewDelegate {
 public:
  static std::shared_ptr<UIGridView> make(const pf::Rect& frame = {});
  explicit UIGridView(const pf::Rect& frame = {});

  std::shared_ptr<UIGridViewDelegate> uiGridViewDelegate() const { return gridDelegate_.lock(); }
  void setUiGridViewDelegate(std::weak_ptr<UIGridViewDelegate> delegate);
  // Held for the delegate's use; the grid does not read it.
  const std::shared_ptr<AppContextImpl>& appContext() const { return appContext_; }
  void setAppContext(std::shared_ptr<AppContextImpl> context) { appContext_ = std::move(context); }

  // Inside gridViewCellForRowAtAndColumnAt: the cell that stood at this
  // place in the reused row, or null; the offer is gone once taken.
  std::shared_ptr<UIGridViewCell> dequeueReusableCell();
  using pf::TableView::dequeueReusableCell;
  const std::shared_ptr<UIGridViewCell>& tempCell() const { return tempCell_; }

  // The cells' tap action.
  void cellPressed(UIGridViewCell& cell);

  // Rows per section: the cells over the columns, rounded up; none for a
  // delegate that reports no columns.
  using pf::TableView::cellForRowAtIndexPath;
  using pf::TableView::numberOfRowsInSection;
  int numberOfSectionsInTableView(pf::TableView& table) override;
  int numberOfRowsInSection(pf::TableView& table, int section) override;
  std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  float heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  float heightForHeaderInSection(pf::TableView& table, int section) override;
  std::shared_ptr<pf::View> viewForHeaderInSection(pf::TableView& table, int section) override;

 private:
  // Makes the grid its own data source and delegate.
  void setUp();

  std::shared_ptr<UIGridViewCell> tempCell_;
  std::weak_ptr<UIGridViewDelegate> gridDelegate_;
  std::shared_ptr<AppContextImpl> appContext_;
};
