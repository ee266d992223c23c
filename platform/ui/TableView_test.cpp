/*
 * Drives a TableView through its data source, its delegate and injected touches, then checks the
 * frames, the cells and the order of the callbacks. Rows serves texts from nested vectors and logs
 * the calls it gets; the Tables fixture puts it behind a 320 by 440 table in a window, under a
 * manual clock. Most positions are worked out from rows 44 points high, of which exactly ten fill
 * the table. Tests run the pending view updates before a touch or a frame check that depends on
 * fresh layout.
 */
#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "platform/foundation/Clock.h"
#include "platform/ui/DisplayCycle.h"
#include "platform/ui/Label.h"
#include "platform/ui/RecordingContext.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"

namespace pf {
namespace table_view_test {

// Gives the text the stream operator writes, such as [0, 2], so that a callback and its row can be
// compared as one string.
std::string name(IndexPath ip) {
  std::ostringstream s;
  s << ip;
  return s.str();
}

// Rows of texts in sections; every callback is written to `calls`.
struct Rows : TableViewDataSource, TableViewDelegate {
  // The outer index is the section and the inner one the row. Counts and texts are both read from
  // here, so a change shows as soon as the table asks again.
  std::vector<std::vector<std::string>> data;
  std::vector<std::string> calls;
  // Counts only cells built because the table had none to hand back; cells that come round again
  // are counted in `reused`.
  int cellsMade = 0;
  int reused = 0;
  bool movable = false;
  TableViewCell::EditingStyle editingStyle = TableViewCell::EditingStyle::Delete;
  // While this is unset, the place the table proposes for a dragged row stands.
  std::optional<IndexPath> redirectMoveTo;

  struct Cell : TableViewCell {
    // The owner is held by plain pointer, so the Rows object must still be alive whenever
    // prepareForReuse runs.
    Cell(Rows* owner) : TableViewCell(Style::Default, "row"), owner(owner) {}
    void prepareForReuse() override { ++owner->reused; }
    Rows* owner;
  };

  int numberOfSectionsInTableView(TableView&) override { return static_cast<int>(data.size()); }
  int numberOfRowsInSection(TableView&, int s) override {
    return static_cast<int>(data[static_cast<size_t>(s)].size());
  }
  // Asks the table for a spare cell first and builds one only when there is none. The text is set
  // on both paths, because a reused cell still carries the text of the row it showed before.
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, IndexPath ip) override {
    auto cell = table.dequeueReusableCell("row");
    if (!cell) {
      ++cellsMade;
      cell = std::make_shared<Cell>(this);
    }
    cell->textLabel()->setText(data[static_cast<size_t>(ip.section)][static_cast<size_t>(ip.row)]);
    return cell;
  }
  bool canMoveRowAtIndexPath(TableView&, IndexPath) override { return movable; }
  // Changes the data first and tells the table second, so that the counts the table reads back
  // already agree with the row it is told was deleted or inserted.
  void commitEditingStyle(TableView& table, TableViewCell::EditingStyle style, IndexPath ip) override {
    calls.push_back((style == TableViewCell::EditingStyle::Delete ? "commit-delete" : "commit-insert") + name(ip));
    auto& rows = data[static_cast<size_t>(ip.section)];
    if (style == TableViewCell::EditingStyle::Delete) {
      rows.erase(rows.begin() + ip.row);
      table.deleteRowsAtIndexPaths({ip});
    } else {
      rows.insert(rows.begin() + ip.row, "new");
      table.insertRowsAtIndexPaths({ip});
    }
  }
  // The row is taken out before it is put back, so `to` is an index into the list without it:
  // moving 0 to 2 in a, b, c leaves b, c and then b, c, a. The text is copied first because the
  // erase destroys it.
  void moveRowAtIndexPath(TableView&, IndexPath from, IndexPath to) override {
    calls.push_back("move" + name(from) + name(to));
    auto text = data[static_cast<size_t>(from.section)][static_cast<size_t>(from.row)];
    auto& src = data[static_cast<size_t>(from.section)];
    src.erase(src.begin() + from.row);
    auto& dst = data[static_cast<size_t>(to.section)];
    dst.insert(dst.begin() + to.row, text);
  }
  void willDisplayCell(TableView&, TableViewCell&, IndexPath ip) override { calls.push_back("display" + name(ip)); }
  void didHighlightRowAtIndexPath(TableView&, IndexPath ip) override { calls.push_back("highlight" + name(ip)); }
  void didUnhighlightRowAtIndexPath(TableView&, IndexPath ip) override { calls.push_back("unhighlight" + name(ip)); }
  // Returning the path unchanged lets the selection go ahead on the row that was tapped.
  std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, IndexPath ip) override {
    calls.push_back("will-select" + name(ip));
    return ip;
  }
  void didSelectRowAtIndexPath(TableView&, IndexPath ip) override { calls.push_back("select" + name(ip)); }
  void didDeselectRowAtIndexPath(TableView&, IndexPath ip) override { calls.push_back("deselect" + name(ip)); }
  TableViewCell::EditingStyle editingStyleForRowAtIndexPath(TableView&, IndexPath) override { return editingStyle; }
  // Logs the place the table proposed, not the answer, so a test can tell the two apart when a
  // redirect is set.
  IndexPath targetIndexPathForMove(TableView&, IndexPath, IndexPath proposed) override {
    calls.push_back("target" + name(proposed));
    return redirectMoveTo.value_or(proposed);
  }
};

// numbered(3) gives "row 0", "row 1", "row 2", so a text tells where its row stood before any
// edit.
std::vector<std::string> numbered(int n, const std::string& prefix = "row ") {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

class Tables : public ::testing::Test {
 protected:
  void SetUp() override {
    clock = installManualClock(100);
    window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    table = std::make_shared<TableView>(Rect{0, 0, 320, 440});
    rows = std::make_shared<Rows>();
    rows->data = {numbered(100)};
    table->setDataSource(rows);
    table->setDelegate(rows);
    window->addSubview(table);
    // The first screen is laid out here, so the log already holds display entries when a test body
    // starts. Tests that compare the whole log clear it first.
    runViewUpdates();
  }
  std::vector<std::string> shownTexts() {
    std::vector<std::string> out;
    for (auto& cell : table->visibleCells()) out.push_back(cell->textLabel()->text());
    return out;
  }
  // Matches only at the start of an entry, so "select" picks up neither "will-select" nor
  // "deselect", and "highlight" does not pick up "unhighlight".
  std::vector<std::string> callsLike(const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& c : rows->calls) {
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    }
    return out;
  }
  std::shared_ptr<ManualClock> clock;
  std::shared_ptr<Window> window;
  std::shared_ptr<TableView> table;
  // The table does not keep its data source alive, so this pointer is what holds the rows for the
  // length of a test.
  std::shared_ptr<Rows> rows;
  TouchInjector fingers;
};

TEST_F(Tables, OnlyRowsOnScreenGetCellsAndCellsAreReused) {
  EXPECT_EQ(table->contentSize(), (Size{320, 4400}));
  // Rows 0 to 9 fill the 440 points exactly. Row 10 starts right at the bottom edge and does not
  // count as visible.
  EXPECT_EQ(shownTexts(), numbered(10));
  EXPECT_EQ(rows->cellsMade, 10);
  EXPECT_EQ(callsLike("display").size(), 10u);

  table->setContentOffset({0, 22});  // half a row down: row 10 peeks in
  EXPECT_EQ(table->indexPathsForVisibleRows().front(), (IndexPath{0, 0}));
  EXPECT_EQ(table->indexPathsForVisibleRows().back(), (IndexPath{0, 10}));
  // Row 0 is still half in view when row 10 appears, so eleven rows are on screen, no cell is free
  // and one more has to be made.
  EXPECT_EQ(rows->cellsMade, 11);

  // Offset 2200 puts row 50 at the top. All eleven cells leave the screen, ten of them serve rows
  // 50 to 59 and one stays spare.
  table->setContentOffset({0, 44 * 50});
  auto all = numbered(100);
  auto expected = std::vector<std::string>(all.begin() + 50, all.begin() + 60);
  EXPECT_EQ(shownTexts(), expected);
  EXPECT_EQ(rows->cellsMade, 11);  // every new row took a cell that had left
  EXPECT_EQ(rows->reused, 10);
  for (auto& cell : table->visibleCells()) {
    auto ip = table->indexPathForCell(cell.get());
    ASSERT_TRUE(ip);
    EXPECT_EQ(cell->frame(), table->rectForRowAtIndexPath(*ip));
    EXPECT_EQ(cell->superview(), table);
  }
  // The point is in content co-ordinates, so the scroll offset plays no part: y 2421 is one point
  // into row 55, which starts at 2420.
  EXPECT_EQ(table->indexPathForRowAtPoint({10, 44 * 55 + 1}), (IndexPath{0, 55}));

  // A reload hands every cell back and asks again; none is made anew.
  rows->data[0][50] = "changed";
  table->reloadData();
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 50})->textLabel()->text(), "changed");
  EXPECT_EQ(rows->cellsMade, 11);
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr);  // off screen
}

TEST_F(Tables, RegisteredIdentifiersAlwaysGiveACell) {
  // An identifier that was never registered and has no spare cell gives null, which is what Rows
  // relies on to know when to build one.
  EXPECT_EQ(table->dequeueReusableCell("other"), nullptr);
  int made = 0;
  table->registerCell("other", [&] {
    ++made;
    return std::make_shared<TableViewCell>(TableViewCell::Style::Subtitle, "other");
  });
  // With a factory registered, the call that takes an index path falls back on it instead of
  // returning null.
  auto cell = table->dequeueReusableCell("other", {0, 0});
  ASSERT_TRUE(cell);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(cell->reuseIdentifier(), "other");
  ASSERT_TRUE(cell->detailTextLabel());
}

TEST_F(Tables, ATapHighlightsThenSelectsAndADragDoesNot) {
  rows->calls.clear();
  // y 108 lies in row 2, which spans 88 to 132.
  fingers.tap({100, 44 * 2 + 20});
  EXPECT_EQ(rows->calls,
            (std::vector<std::string>{"highlight[0, 2]", "unhighlight[0, 2]", "will-select[0, 2]", "select[0, 2]"}));
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isSelected());

  rows->calls.clear();
  fingers.tap({100, 44 * 4 + 20});
  // The old row is let go between the question about the new one and the report that it is
  // selected.
  EXPECT_EQ(rows->calls, (std::vector<std::string>{"highlight[0, 4]", "unhighlight[0, 4]", "will-select[0, 4]",
                                                   "deselect[0, 2]", "select[0, 4]"}));
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 2})->isSelected());

  rows->calls.clear();
  fingers.drag({100, 300}, {100, 100});
  // Three seconds let any glide run out, so a selection that came late would still be caught
  // below.
  TouchInjector::wait(3);
  EXPECT_EQ(callsLike("select"), std::vector<std::string>{});
  EXPECT_EQ(callsLike("highlight").size(), 1u);
  EXPECT_EQ(callsLike("unhighlight").size(), 1u);  // the scroll took the touch

  // Selecting in code tells the delegate nothing.
  rows->calls.clear();
  table->selectRowAtIndexPath(IndexPath{0, 1}, false, TableView::ScrollPosition::Top);
  // Row 1 starts at 44, so bringing it to the top gives that offset wherever the drag had left the
  // table.
  EXPECT_EQ(table->contentOffset(), (Point{0, 44}));
  EXPECT_TRUE(callsLike("select").empty() && callsLike("deselect").empty());
}

// A tap on a table that still glides after a flick stops it and selects
// nothing, highlights nothing; the next tap, on the table at rest, selects
// the row under it.
TEST_F(Tables, ATapOnAGlidingTableStopsItAndSelectsNothing) {
  // A quick move of 300 points in 0.2 s sets the table gliding. The wait that follows is short,
  // and the assertion after it makes sure the tap really meets a moving table.
  fingers.drag({100, 400}, {100, 100}, 0.2, 10);
  TouchInjector::wait(0.075);
  ASSERT_TRUE(table->isDecelerating());
  rows->calls.clear();
  fingers.tap({100, 200});
  EXPECT_FALSE(table->isDecelerating());
  const Point stopped = table->contentOffset();
  // Letting more time pass shows that the glide has ended and does not pick up again after the
  // tap.
  TouchInjector::wait(2);
  EXPECT_EQ(table->contentOffset(), stopped);
  EXPECT_EQ(callsLike("select"), std::vector<std::string>{});
  EXPECT_EQ(callsLike("highlight"), std::vector<std::string>{});
  EXPECT_FALSE(table->indexPathForSelectedRow());

  fingers.tap({100, 200});
  ASSERT_TRUE(table->indexPathForSelectedRow());
  // The touch is 200 below the top of the window while the content is scrolled by stopped.y, so
  // the row under the finger is found at their sum.
  EXPECT_EQ(table->indexPathForSelectedRow(), table->indexPathForRowAtPoint({100, stopped.y + 200}));
}

TEST_F(Tables, DeletingInEditingModeGoesThroughTheConfirmationButton) {
  table->setEditing(true);
  runViewUpdates();
  auto cell = table->cellForRowAtIndexPath({0, 1});
  ASSERT_TRUE(cell->editingControl());
  EXPECT_FALSE(cell->reorderControl());  // rows cannot move unless the data source says so
  fingers.tap({19, 44 + 22});            // the red minus
  ASSERT_TRUE(cell->showingDeleteConfirmation());
  // The confirmation button has just been added, so its frame is read only after an update has
  // laid it out.
  runViewUpdates();
  Rect button = cell->deleteConfirmationButton()->frame();
  EXPECT_EQ(cell->deleteConfirmationButton()->currentTitle(), "删除");
  fingers.tap({button.midX(), 44 + 22});
  EXPECT_EQ(callsLike("commit"), std::vector<std::string>{"commit-delete[0, 1]"});
  EXPECT_EQ(table->numberOfRowsInSection(0), 99);
  // The rows below close up, so index 1 now holds "row 2". Its cell must not show the button that
  // belonged to the deleted row.
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 1})->textLabel()->text(), "row 2");
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->showingDeleteConfirmation());

  // A touch elsewhere puts a shown button away without deleting.
  runViewUpdates();
  fingers.tap({19, 22});
  ASSERT_TRUE(table->cellForRowAtIndexPath({0, 0})->showingDeleteConfirmation());
  fingers.tap({160, 300});
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 0})->showingDeleteConfirmation());
  // The log was not cleared, so the single entry is the deletion from the first part of the test.
  EXPECT_EQ(callsLike("commit").size(), 1u);

  // Insertion rows commit at once.
  rows->editingStyle = TableViewCell::EditingStyle::Insert;
  // The reload makes the table ask for the editing style again, now that the answer has changed.
  table->reloadData();
  runViewUpdates();
  fingers.tap({19, 22});
  EXPECT_EQ(callsLike("commit").back(), "commit-insert[0, 0]");
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->textLabel()->text(), "new");

  table->setEditing(false);
  // The control goes as soon as editing ends, with no view update in between.
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 0})->editingControl());
}

TEST_F(Tables, DraggingTheGripMovesTheRow) {
  rows->movable = true;
  rows->editingStyle = TableViewCell::EditingStyle::None;
  table->setEditing(true);
  runViewUpdates();
  auto grip = table->cellForRowAtIndexPath({0, 0})->reorderControl();
  ASSERT_TRUE(grip);
  // The touches are given in window co-ordinates, so the centre of the grip is converted out of
  // its own before the drag.
  Point start = grip->convertPoint(grip->bounds().center(), nullptr);
  // Two row heights take the finger from y 22, the middle of row 0, to 110, which lies in row 2.
  fingers.drag(start, {start.x, start.y + 44 * 2}, 0.3, 10);
  // A single entry shows that the delegate is asked once for the whole drag, not again for row 1
  // on the way.
  EXPECT_EQ(callsLike("target"), std::vector<std::string>{"target[0, 2]"});
  EXPECT_EQ(callsLike("move"), std::vector<std::string>{"move[0, 0][0, 2]"});
  EXPECT_EQ(table->contentOffset(), (Point{0, 0}));  // the table itself did not scroll
  // The list now begins row 1, row 2, row 0: the two rows that were passed each moved up by one.
  EXPECT_EQ(shownTexts()[0], "row 1");
  EXPECT_EQ(shownTexts()[2], "row 0");

  // The delegate may send the row elsewhere; back to its own place moves nothing.
  rows->redirectMoveTo = IndexPath{0, 2};
  rows->calls.clear();
  runViewUpdates();
  grip = table->cellForRowAtIndexPath({0, 2})->reorderControl();
  start = grip->convertPoint(grip->bounds().center(), nullptr);
  fingers.drag(start, {start.x, start.y - 44 * 2}, 0.3, 10);
  // The table proposes row 0 but the delegate answers row 2, where the drag began. Start and
  // target are then the same, so the data source hears of no move.
  EXPECT_EQ(callsLike("target"), std::vector<std::string>{"target[0, 0]"});
  EXPECT_TRUE(callsLike("move").empty());
}

TEST_F(Tables, AWidenedDragAreaMovesTheRowFromItsLeftEdge) {
  rows->movable = true;
  rows->editingStyle = TableViewCell::EditingStyle::None;
  table->setEditing(true);
  runViewUpdates();
  auto cell = table->cellForRowAtIndexPath({0, 0});
  const Point left = cell->convertPoint({60, 22}, nullptr);
  // Only the grip drags at first: the finger scrolls the table instead.
  fingers.drag(left, {left.x, left.y + 44 * 2}, 0.3, 10);
  EXPECT_TRUE(callsLike("move").empty());
  // The first drag scrolled the table, so it is put back to the top for `left` to lie over row 0
  // again.
  table->setContentOffset({0, 0});
  runViewUpdates();

  // Fetched again because scrolling may have handed row 0 a different cell.
  cell = table->cellForRowAtIndexPath({0, 0});
  cell->setReorderAreaFromLeftEdge(true);
  int taps = 0;
  // The button covers x 10 to 40 of the cell, so the drag that starts at x 60 still lands on the
  // bare drag area.
  auto box = std::make_shared<Button>(Button::Type::Custom, Rect{10, 5, 30, 30});
  box->addAction([&taps](Control&) { ++taps; }, Control::TouchUpInside);
  cell->addSubview(box);
  runViewUpdates();
  EXPECT_EQ(cell->reorderControl()->frame(), cell->bounds());
  // A view over the area keeps its taps and moves nothing.
  fingers.tap(box->convertPoint({15, 15}, nullptr));
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(callsLike("move").empty());
  fingers.drag(left, {left.x, left.y + 44 * 2}, 0.3, 10);
  EXPECT_EQ(callsLike("move"), std::vector<std::string>{"move[0, 0][0, 2]"});
  EXPECT_EQ(table->contentOffset(), (Point{0, 0}));
  EXPECT_EQ(shownTexts()[2], "row 0");
}

TEST_F(Tables, SectionsHeadersAndHeights) {
  // An empty title leaves section 0 with a bare header, and kUseDefault hands the height of the
  // other section's rows back to the table.
  struct Grouped : Rows {
    std::string titleForHeaderInSection(TableView&, int s) override { return s == 1 ? "第二组" : ""; }
    float heightForRowAtIndexPath(TableView&, IndexPath ip) override { return ip.section == 0 ? 60 : kUseDefault; }
  };
  auto grouped = std::make_shared<Grouped>();
  grouped->data = {numbered(2, "a"), numbered(3, "b")};
  auto t = std::make_shared<TableView>(Rect{0, 0, 320, 440}, TableView::Style::Grouped);
  t->setDataSource(grouped);
  t->setDelegate(grouped);
  window->addSubview(t);
  runViewUpdates();
  // Section 0: bare header 10, rows 60 + 60, bare footer 10; section 1:
  // titled header 28, rows of 44.
  EXPECT_EQ(t->rectForRowAtIndexPath({0, 1}), (Rect{0, 70, 320, 60}));
  // Section 0 takes 10 + 2 * 60 + 10 = 140 points, and the next section starts right there.
  EXPECT_EQ(t->rectForHeaderInSection(1), (Rect{0, 140, 320, 28}));
  EXPECT_EQ(t->rectForRowAtIndexPath({1, 0}), (Rect{0, 168, 320, 44}));
  EXPECT_EQ(t->contentSize().height, 168 + 3 * 44 + 10);
  ASSERT_TRUE(t->headerViewForSection(1));
  // The bare header takes up room but has no view of its own.
  EXPECT_EQ(t->headerViewForSection(0), nullptr);
  EXPECT_FALSE(t->indexPathForRowAtPoint({5, 135}));  // in a footer

  // In a plain table the top section's header stays while its rows pass.
  struct Plain : Rows {
    std::string titleForHeaderInSection(TableView&, int s) override { return "组" + std::to_string(s); }
  };
  auto plain = std::make_shared<Plain>();
  plain->data = {numbered(20), numbered(20)};
  table->setDataSource(plain);
  table->setDelegate(plain);
  table->reloadData();
  table->setContentOffset({0, 300});
  // Unpinned, the header would lie at y 0. Its frame is in content co-ordinates, so staying at the
  // top of the screen means following the offset.
  EXPECT_EQ(table->headerViewForSection(0)->frame().y(), 300);
  // Section 0 is a header of 22 and 20 rows of 44, so it ends at 902 and the offset is 892. A
  // pinned header would reach down to 914; it has to end at 902 instead, which puts its top at
  // 880.
  table->setContentOffset({0, 22 + 20 * 44 - 10});                  // section 0 ends 10 points below the top
  EXPECT_EQ(table->headerViewForSection(0)->frame().y(), 20 * 44);  // pushed up by the next section
  EXPECT_EQ(table->headerViewForSection(1)->frame().y(), 22 + 20 * 44);
}

TEST_F(Tables, TheTableHeaderAndFooterViewsFrameTheRows) {
  rows->data = {numbered(3)};
  auto header = std::make_shared<View>(Rect{0, 0, 100, 50});
  auto footer = std::make_shared<View>(Rect{0, 0, 100, 30});
  table->setTableHeaderView(header);
  table->setTableFooterView(footer);
  runViewUpdates();
  EXPECT_EQ(header->superview(), table);
  EXPECT_EQ(footer->superview(), table);
  EXPECT_EQ(header->frame(), (Rect{0, 0, 320, 50}));  // as wide as the table, its own height
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}), (Rect{0, 50, 320, 44}));
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->frame(), (Rect{0, 50, 320, 44}));
  // The rows end at 50 + 132 = 182, where the footer starts, and its 30 points close the content
  // at 212.
  EXPECT_EQ(footer->frame(), (Rect{0, 50 + 3 * 44, 320, 30}));
  EXPECT_EQ(table->contentSize().height, 50 + 3 * 44 + 30);
  EXPECT_EQ(table->indexPathForRowAtPoint({10, 25}), std::nullopt);  // on the header view

  // A taller header moves rows and footer down; the one it replaces leaves.
  auto taller = std::make_shared<View>(Rect{0, 0, 320, 80});
  table->setTableHeaderView(taller);
  runViewUpdates();
  EXPECT_EQ(header->superview(), nullptr);
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->frame().y(), 80);
  EXPECT_EQ(footer->frame().y(), 80 + 3 * 44);

  // Without them the rows start at the top and end the content.
  table->setTableHeaderView(nullptr);
  table->setTableFooterView(nullptr);
  runViewUpdates();
  EXPECT_EQ(taller->superview(), nullptr);
  EXPECT_EQ(footer->superview(), nullptr);
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->frame().y(), 0);
  EXPECT_EQ(table->contentSize().height, 3 * 44);
}

TEST_F(Tables, TheDelegatesSectionViewsTakeThePlaceOfTitles) {
  // A section missing from a map gets null or kUseDefault, so each section can mix its own views
  // with the table's defaults. Looking with count first keeps operator[] from adding empty
  // entries.
  struct Headed : Rows {
    std::map<int, std::shared_ptr<View>> headers, footers;
    std::map<int, float> headerHeights;
    std::string titleForHeaderInSection(TableView&, int s) override { return "标题" + std::to_string(s); }
    std::shared_ptr<View> viewForHeaderInSection(TableView&, int s) override {
      return headers.count(s) ? headers[s] : nullptr;
    }
    std::shared_ptr<View> viewForFooterInSection(TableView&, int s) override {
      return footers.count(s) ? footers[s] : nullptr;
    }
    float heightForHeaderInSection(TableView&, int s) override {
      return headerHeights.count(s) ? headerHeights[s] : kUseDefault;
    }
  };
  auto headed = std::make_shared<Headed>();
  headed->data = {numbered(2), numbered(2), numbered(2)};
  // These views are made without a frame, so the frames checked below can only have come from the
  // table.
  auto first = std::make_shared<View>(), second = std::make_shared<View>(), footer = std::make_shared<View>();
  // A subview of the delegate's view keeps the frame its owner gave it,
  // whatever its tag.
  auto badge = std::make_shared<Label>(Rect{200, 5, 100, 12});
  badge->setTag(1);
  first->addSubview(badge);
  headed->headers = {{0, first}, {1, second}};
  headed->footers = {{1, footer}};
  headed->headerHeights = {{0, 40}};
  table->setDataSource(headed);
  table->setDelegate(headed);
  runViewUpdates();
  // Section 0: the delegate's header 40 high, rows at 40 and 84, no footer
  // in a plain table; section 1: header and footer views 22 high; section
  // 2: a band with the title.
  EXPECT_EQ(table->headerViewForSection(0), first);
  EXPECT_EQ(first->frame(), (Rect{0, 0, 320, 40}));
  EXPECT_EQ(badge->frame(), (Rect{200, 5, 100, 12}));
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}), (Rect{0, 84, 320, 44}));
  EXPECT_EQ(table->footerViewForSection(0), nullptr);
  EXPECT_EQ(table->headerViewForSection(1), second);
  // 40 for the first header and 88 for its two rows put the second header at 128.
  EXPECT_EQ(second->frame(), (Rect{0, 128, 320, 22}));
  EXPECT_EQ(table->footerViewForSection(1), footer);
  // The rows of section 1 run from 150 to 238. The footer adds 22, which is why the next band
  // starts at 260.
  EXPECT_EQ(footer->frame(), (Rect{0, 150 + 2 * 44, 320, 22}));
  auto band = table->headerViewForSection(2);
  ASSERT_TRUE(band);
  EXPECT_EQ(band->frame(), (Rect{0, 260, 320, 22}));
  ASSERT_EQ(band->subviews().size(), 1u);
  auto title = std::dynamic_pointer_cast<Label>(band->subviews()[0]);
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text(), "标题2");
  // The title is inset by 15 on both sides, leaving 290 of the 320 points.
  EXPECT_EQ(title->frame(), (Rect{15, 0, 290, 22}));

  // A view given no height does not show, and takes no room.
  headed->headerHeights[1] = 0;
  table->reloadData();
  EXPECT_EQ(table->headerViewForSection(1), nullptr);
  EXPECT_EQ(second->superview(), nullptr);
  // With the header gone, the rows move up to 128, where it used to start.
  EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}).y(), 128);
}

TEST_F(Tables, APlainTableLinesTheEmptyRowsBelowItsLastRowUnlessAFooterViewEndsIt) {
  // The y of each line drawn under the rows, in content co-ordinates.
  auto lines = [](TableView& t) {
    RecordingContext ctx;
    // Drawing into a recording context lets the lines be read back as fill operations, with no
    // pixels to inspect.
    t.drawRect(ctx, t.bounds());
    std::vector<float> ys;
    for (auto* op : ctx.ofKind(DrawOp::Kind::Fill)) {
      // Each line is half a point high and runs from x 15 to the right edge at 320. Adding its
      // height gives the row end it marks: a fill at 175.5 is reported as 176.
      EXPECT_EQ(op->bounds(), (Rect{15, op->bounds().y(), 305, 0.5f}));
      ys.push_back(op->bounds().y() + 0.5f);
    }
    return ys;
  };
  struct Case {
    const char* name;
    int rows;
    TableView::Style style = TableView::Style::Plain;
    float rowHeight = 44;
    float headerHeight = 0;  // of a table header view
    bool footerView = false;
    bool noSeparators = false;
    std::vector<float> lines;
  };
  // In the first case three rows end at 132, so the empty ones end at 176 and every 44 points up
  // to 440. A header of 50 shifts them to start at 226; the last is then 402, as 446 would fall
  // outside the table.
  for (Case c : {
           Case{"a line where each empty row would end",
                3,
                {},
                44,
                0,
                false,
                false,
                {176, 220, 264, 308, 352, 396, 440}},
           Case{"spaced by the table's row height", 3, {}, 60, 0, false, false, {240, 300, 360, 420}},
           Case{"below a table header view", 3, {}, 44, 50, false, false, {226, 270, 314, 358, 402}},
           Case{"rows fill the table", 20, {}, 44, 0, false, false, {}},
           Case{"a footer view", 3, {}, 44, 0, true, false, {}},
           Case{"no separators", 3, {}, 44, 0, false, true, {}},
           Case{"grouped", 3, TableView::Style::Grouped, 44, 0, false, false, {}},
       }) {
    auto data = std::make_shared<Rows>();
    data->data = {numbered(c.rows)};
    auto t = std::make_shared<TableView>(Rect{0, 0, 320, 440}, c.style);
    t->setRowHeight(c.rowHeight);
    if (c.headerHeight > 0) t->setTableHeaderView(std::make_shared<View>(Rect{0, 0, 320, c.headerHeight}));
    if (c.footerView) t->setTableFooterView(std::make_shared<View>(Rect{0, 0, 320, 30}));
    if (c.noSeparators) t->setSeparatorStyle(TableView::SeparatorStyle::None);
    t->setDataSource(data);
    window->addSubview(t);
    runViewUpdates();
    EXPECT_EQ(lines(*t), c.lines) << c.name;
    // Each case builds its own table, which leaves the window before the next one is added.
    t->removeFromSuperview();
  }
}

TEST_F(Tables, ADataSourceWithoutACellGetsAnEmptyRowAndAGoneDataSourceEmptiesTheTable) {
  struct NoCells : Rows {
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath) override { return nullptr; }
  };
  auto empty = std::make_shared<NoCells>();
  empty->data = {numbered(3)};
  table->setDataSource(empty);
  table->reloadData();
  // The three rows still get cells although the data source returned none.
  EXPECT_EQ(table->visibleCells().size(), 3u);
  // These were the last owners of the data source and the delegate, so both are destroyed while
  // the table still refers to them. The reload has to cope with finding neither.
  empty.reset();
  rows.reset();
  table->reloadData();
  EXPECT_EQ(table->numberOfSections(), 0);
  EXPECT_TRUE(table->visibleCells().empty());
}

}  // namespace table_view_test
}  // namespace pf
