/*
 * Runs a CollectionView with a flow layout in a window and checks item frames, content size,
 * selection by tap and reuse of cells after a reload. One Grid object serves as data source and
 * delegate, and its counters show what the view asked for.
 */
#include "platform/ui/CollectionView.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/ui/DisplayCycle.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"

namespace pf {
namespace collection_view_test {

struct Grid : CollectionViewDataSource, CollectionViewDelegate {
  int items = 7;
  int made = 0;
  std::vector<IndexPath> selected;
  int numberOfItemsInSection(CollectionView&, int) override { return items; }
  std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& v, IndexPath ip) override {
    // The test registers "cell" before the view loads, so this is not null and can be used
    // unchecked.
    auto cell = v.dequeueReusableCell("cell", ip);
    cell->setTag(ip.row);
    return cell;
  }
  void didSelectItemAtIndexPath(CollectionView&, IndexPath ip) override { selected.push_back(ip); }
};

TEST(CollectionViews, AFlowLayoutFillsLinesAndTapsSelectItems) {
  installManualClock(100);
  auto window = std::make_shared<Window>();
  window->makeKeyAndVisible();
  CollectionViewFlowLayout layout;
  layout.itemSize = {100, 60};
  layout.minimumInteritemSpacing = 5;
  layout.minimumLineSpacing = 8;
  layout.sectionInset = {6, 5, 6, 5};
  auto view = std::make_shared<CollectionView>(Rect{0, 0, 320, 480}, layout);
  auto grid = std::make_shared<Grid>();
  view->registerCell("cell", [&] {
    // Counts factory calls only; a cell taken from the pool leaves the number unchanged.
    ++grid->made;
    return std::make_shared<CollectionViewCell>();
  });
  view->setDataSource(grid);
  view->setDelegate(grid);
  window->addSubview(view);
  runViewUpdates();

  // 310 points of room: three items a line, spread with 5-point gaps.
  EXPECT_EQ(view->frameForItemAtIndexPath({0, 0}), (Rect{5, 6, 100, 60}));
  EXPECT_EQ(view->frameForItemAtIndexPath({0, 2}), (Rect{215, 6, 100, 60}));
  // The second line starts at 6 + 60 + 8 = 74 and the third, holding only item 6, at 74 + 60 + 8 =
  // 142.
  EXPECT_EQ(view->frameForItemAtIndexPath({0, 3}), (Rect{5, 74, 100, 60}));
  EXPECT_EQ(view->frameForItemAtIndexPath({0, 6}), (Rect{5, 142, 100, 60}));
  EXPECT_EQ(view->contentSize(), (Size{320, 6 + 3 * 60 + 2 * 8 + 6}));
  // All seven items fit in the 480-point height, so each has needed a new cell.
  EXPECT_EQ(grid->made, 7);
  EXPECT_EQ(view->cellForItemAtIndexPath({0, 4})->tag(), 4);

  TouchInjector fingers;
  // The point lies in the second column (110 to 210) and the second line (74 to 134), which is
  // item 3 + 1 = 4.
  fingers.tap({160, 100});
  EXPECT_EQ(grid->selected, (std::vector<IndexPath>{{0, 4}}));
  EXPECT_TRUE(view->cellForItemAtIndexPath({0, 4})->isSelected());

  // A reload hands the cells back to the pool and asks again.
  grid->items = 2;
  view->reloadData();
  EXPECT_EQ(view->visibleCells().size(), 2u);
  // The reload pools seven cells and takes two back, so the factory is not called again.
  EXPECT_EQ(grid->made, 7);
  // Row 4 no longer exists among two items, so the reload dropped the selection.
  EXPECT_TRUE(view->indexPathsForSelectedItems().empty());
}

}  // namespace collection_view_test
}  // namespace pf
