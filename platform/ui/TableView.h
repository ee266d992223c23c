#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

namespace pf {

class TableView;

// Where a table's rows come from. numberOfRowsInSection and
// cellForRowAtIndexPath are required; the rest have the platform's
// defaults.
class TableViewDataSource {
 public:
  virtual ~TableViewDataSource();
  virtual int numberOfSectionsInTableView(TableView& /*table*/) { return 1; }
  virtual int numberOfRowsInSection(TableView& table, int section) = 0;
  virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, IndexPath indexPath) = 0;
  // A text header or footer when the delegate gives no view; "" for none.
  virtual std::string titleForHeaderInSection(TableView& /*table*/, int /*section*/) { return ""; }
  virtual std::string titleForFooterInSection(TableView& /*table*/, int /*section*/) { return ""; }
  virtual bool canEditRowAtIndexPath(TableView& /*table*/, IndexPath /*indexPath*/) { return true; }
  virtual bool canMoveRowAtIndexPath(TableView& /*table*/, IndexPath /*indexPath*/) { return false; }
  // The user confirmed a deletion or tapped an insertion control.
  virtual void commitEditingStyle(TableView& /*table*/, TableViewCell::EditingStyle /*style*/,
                                  IndexPath /*indexPath*/) {}
  // The user dragged a row from one place to another.
  virtual void moveRowAtIndexPath(TableView& /*table*/, IndexPath /*from*/, IndexPath /*to*/) {}
};

// What a table tells and asks; it is also the table's scroll delegate.
// A height of kUseDefault (the default answer) means the table's own
// rowHeight, sectionHeaderHeight or sectionFooterHeight rule.
class TableViewDelegate : public ScrollViewDelegate {
 public:
  static constexpr float kUseDefault = -1;
  virtual float heightForRowAtIndexPath(TableView& /*table*/, IndexPath /*indexPath*/) { return kUseDefault; }
  virtual float heightForHeaderInSection(TableView& /*table*/, int /*section*/) { return kUseDefault; }
  virtual float heightForFooterInSection(TableView& /*table*/, int /*section*/) { return kUseDefault; }
  virtual std::shared_ptr<View> viewForHeaderInSection(TableView& /*table*/, int /*section*/) { return nullptr; }
  virtual std::shared_ptr<View> viewForFooterInSection(TableView& /*table*/, int /*section*/) { return nullptr; }
  virtual void willDisplayCell(TableView& /*table*/, TableViewCell& /*cell*/, IndexPath /*indexPath*/) {}
  virtual bool shouldHighlightRowAtIndexPath(TableView& /*table*/, IndexPath /*indexPath*/) { return true; }
  virtual void didHighlightRowAtIndexPath(TableView& /*table*/, IndexPath /*indexPath*/) {}
  virtual void didUnhighlightRowAtIndexPath(TableView& /*table*/, IndexPath /*indexPath*/) {}
  // The row to select instead, or nothing to select none.
  virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView& /*table*/, IndexPath indexPath) {
    return indexPath;
  }
  virtual void didSelectRowAtIndexPath(TableView& /*table*/, IndexPath /*indexPath*/) {}
  virtual void didDeselectRowAtIndexPath(TableView& /*table*/, IndexPath /*indexPath*/) {}
  virtual TableViewCell::EditingStyle editingStyleForRowAtIndexPath(TableView& /*table*/, IndexPath /*indexPath*/) {
    return TableViewCell::EditingStyle::Delete;
  }
  virtual std::string titleForDeleteConfirmationButton(TableView& /*table*/, IndexPath /*indexPath*/) { return "删除"; }
  // Where a dragged row may go when the finger proposes `proposed`.
  virtual IndexPath targetIndexPathForMove(TableView& /*table*/, IndexPath /*from*/, IndexPath proposed) {
    return proposed;
  }
};

// A list of rows in sections, plain or grouped, scrolling vertically.
//
// Layout: the table asks its data source for the counts and its delegate
// for every height when it loads (reloadData, and the first layout), then
// only the rows on screen get cells: the data source's cellForRowAtIndexPath
// when a row comes into view, the delegate's willDisplayCell right before it
// shows. Rows that leave the screen give their cells back to the reuse pool
// of their identifier; dequeueReusableCell hands such a cell out again
// (after prepareForReuse) or nothing, or, for an identifier registered with
// registerCell, a new one. reloadData returns every cell to the pool and
// asks again. Row changes (insert, delete, reload, moves, begin/end
// updates) reload the whole table; there are no row animations.
//
// Heights: a row takes the delegate's height, else rowHeight (44). A
// section header takes the delegate's height, else sectionHeaderHeight (22
// plain, 28 grouped) when it has a view or a title, else 0 in a plain
// table and 10 in a grouped one; footers the same with sectionFooterHeight.
// In a plain table the header of the top section stays pinned to the top
// while its rows pass under it. The table header view sits above the first
// section, the footer view below the last; a plain table without a footer
// view draws separator lines for the empty rows under its last row.
//
// Touches: a finger on a row highlights it (shouldHighlight, then
// didHighlight); lifting it there unhighlights it and selects the row
// (willSelect, then the previous selection is deselected, then
// didSelect); a drag that scrolls the table cancels the highlight. Selecting
// in code (selectRowAtIndexPath, deselectRowAtIndexPath) tells the delegate
// nothing.
//
// Editing: setEditing shows each row's editing control (the delegate's
// editingStyleForRowAtIndexPath, for rows the data source can edit) and
// the reorder grip (rows the data source can move). Touching a Delete
// control shows that row's delete confirmation button (the delegate's
// title); its tap calls the data source's commitEditingStyle(Delete). An
// Insert control calls commitEditingStyle(Insert) at once. Dragging a grip
// moves the row with the finger; on release the delegate's
// targetIndexPathForMove adjusts the proposed place and, when it differs
// from the start, the data source's moveRowAtIndexPath is called, then the
// table reloads. The data source updates its data in these callbacks.
//
// Data source and delegate are held weakly; setDelegate also makes the
// delegate the scroll delegate.
class TableView : public ScrollView {
 public:
  enum class Style { Plain, Grouped };
  enum class ScrollPosition { None, Top, Middle, Bottom };
  enum class SeparatorStyle { None, SingleLine };

  explicit TableView(const Rect& frame = {}, Style style = Style::Plain);

  Style style() const { return style_; }
  std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
  std::shared_ptr<TableViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<TableViewDelegate>& delegate);

  float rowHeight() const { return rowHeight_; }
  void setRowHeight(float height);
  float sectionHeaderHeight() const { return headerHeight_; }
  void setSectionHeaderHeight(float height);
  float sectionFooterHeight() const { return footerHeight_; }
  void setSectionFooterHeight(float height);
  SeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(SeparatorStyle style);
  const Color& separatorColor() const { return separatorColor_; }
  void setSeparatorColor(const Color& color);
  // Only the left inset counts.
  const EdgeInsets& separatorInset() const { return separatorInset_; }
  void setSeparatorInset(const EdgeInsets& inset);
  const std::shared_ptr<View>& tableHeaderView() const { return tableHeader_; }
  void setTableHeaderView(std::shared_ptr<View> view);
  const std::shared_ptr<View>& tableFooterView() const { return tableFooter_; }
  void setTableFooterView(std::shared_ptr<View> view);
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
  bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
  void setAllowsSelectionDuringEditing(bool allows) { allowsSelectionDuringEditing_ = allows; }

  void reloadData();
  void reloadSections(const std::vector<int>& sections);
  void reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths);
  void insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths);
  void deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths);
  void insertSections(const std::vector<int>& sections);
  void deleteSections(const std::vector<int>& sections);
  void moveRowAtIndexPath(IndexPath from, IndexPath to);
  // Changes between begin and end reload once, at the end.
  void beginUpdates();
  void endUpdates();

  std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier);
  // With a factory registered for the identifier this never answers null.
  void registerCell(const std::string& identifier, std::function<std::shared_ptr<TableViewCell>()> factory);
  std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier, IndexPath indexPath);

  int numberOfSections();
  int numberOfRowsInSection(int section);
  // The cell of a row on screen, or null.
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(IndexPath indexPath);
  // Cells on screen, in row order.
  std::vector<std::shared_ptr<TableViewCell>> visibleCells();
  std::vector<IndexPath> indexPathsForVisibleRows();
  std::optional<IndexPath> indexPathForCell(const TableViewCell* cell);
  // The row at a point in content co-ordinates.
  std::optional<IndexPath> indexPathForRowAtPoint(Point p);
  Rect rectForRowAtIndexPath(IndexPath indexPath);
  Rect rectForSection(int section);
  Rect rectForHeaderInSection(int section);
  Rect rectForFooterInSection(int section);
  // The header or footer view on screen (made by the delegate or from the
  // title), or null.
  std::shared_ptr<View> headerViewForSection(int section);
  std::shared_ptr<View> footerViewForSection(int section);

  void scrollToRowAtIndexPath(IndexPath indexPath, ScrollPosition position, bool animated);

  std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
  void selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated, ScrollPosition position);
  void deselectRowAtIndexPath(IndexPath indexPath, bool animated);

  bool isEditing() const { return editing_; }
  void setEditing(bool editing, bool animated = false);

  void layoutSubviews() override;
  void drawRect(GraphicsContext& ctx, const Rect& dirty) override;
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;
  bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;

 protected:
  void contentOffsetDidChange() override;

 private:
  friend class TableViewCell;
  struct SectionLayout {
    float top = 0;
    float headerHeight = 0;
    std::vector<float> rowTops;
    std::vector<float> rowHeights;
    float footerTop = 0;
    float footerHeight = 0;
    float bottom = 0;
  };
  void ensureLoaded();
  void computeLayout();
  void tile();
  void placeCell(const std::shared_ptr<TableViewCell>& cell, IndexPath ip);
  void configureCell(TableViewCell& cell, IndexPath ip);
  std::shared_ptr<View> makeSupplement(int section, bool header, bool& hasOne);
  void placeSupplements();
  void enqueue(const std::shared_ptr<TableViewCell>& cell);
  void clearCells();
  bool validIndexPath(IndexPath ip) const;
  void reloadOrDefer();
  std::optional<IndexPath> rowAtTouch(const TouchSet& touches);
  void unhighlight();
  // From the cells' editing controls.
  void editingControlTapped(TableViewCell& cell);
  void deleteConfirmed(TableViewCell& cell);
  void reorderBegan(TableViewCell& cell, float contentY);
  void reorderMoved(TableViewCell& cell, float contentY);
  void reorderEnded(TableViewCell& cell, float contentY);

  Style style_;
  std::weak_ptr<TableViewDataSource> dataSource_;
  std::weak_ptr<TableViewDelegate> delegate_;
  float rowHeight_ = 44;
  float headerHeight_;
  float footerHeight_;
  SeparatorStyle separatorStyle_ = SeparatorStyle::SingleLine;
  Color separatorColor_ = Color::rgb255(200, 199, 204);
  EdgeInsets separatorInset_{0, 15, 0, 0};
  std::shared_ptr<View> tableHeader_;
  std::shared_ptr<View> tableFooter_;
  bool allowsSelection_ = true;
  bool allowsSelectionDuringEditing_ = false;

  bool loaded_ = false;
  bool loading_ = false;
  int updateDepth_ = 0;
  bool updatePending_ = false;
  std::vector<SectionLayout> sections_;
  float contentBottom_ = 0;
  std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
  // Section headers and footers made at load time (null: none).
  std::vector<std::shared_ptr<View>> headerViews_;
  std::vector<std::shared_ptr<View>> footerViews_;
  std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> pool_;
  std::map<std::string, std::function<std::shared_ptr<TableViewCell>()>> factories_;
  std::optional<IndexPath> selected_;
  std::optional<IndexPath> highlighted_;
  const Touch* highlightTouch_ = nullptr;
  bool editing_ = false;
  std::optional<IndexPath> confirming_;
  std::optional<IndexPath> reordering_;
  float reorderGrab_ = 0;
};

}  // namespace pf
