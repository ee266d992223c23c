/*
 * Checks how the layout view stacks its items, places them across the stack and keeps items and
 * subviews in step. Frames and content sizes are read only after runViewUpdates(), since placing
 * happens in the layout pass, while the item and subview lists change at once and are read without
 * it.
 */
#include "platform/ui/LinearLayoutView.h"

#include <gtest/gtest.h>

#include "platform/ui/DisplayCycle.h"

namespace pf {
namespace linear_layout_view_test {

using Item = LinearLayoutItem;

TEST(LinearLayouts, ItemsStackWithTheirPaddingAndFollowAResizedItemInTheSameTurn) {
  auto layout = std::make_shared<LinearLayoutView>(Rect{0, 0, 320, 200});
  auto grid = std::make_shared<View>(Rect{0, 0, 320, 160});
  auto chart = std::make_shared<View>(Rect{50, 50, 300, 215});
  auto button = std::make_shared<View>(Rect{0, 0, 100, 40});
  layout->addItem(Item::with(grid));
  // Insets read top, left, bottom, right, so the button lands at y = 160 + 215 + 5 = 380 and x =
  // (320 − 100) / 2 + 30 − 10 = 130.
  Item centred = Item::with(button, {5, 30, 10, 10});
  centred.horizontalAlignment = Item::HorizontalAlignment::Center;
  layout->addItem(centred);
  layout->insertItem(Item::with(chart, {0, 0, 0, 20}), 1);
  layout->addItem(Item::with(chart));  // an item already: ignored
  runViewUpdates();

  EXPECT_EQ(grid->frame(), (Rect{0, 0, 320, 160}));
  // The chart came with origin (50, 50); only its size counts. Its right padding of 20 has no
  // effect under Left alignment.
  EXPECT_EQ(chart->frame(), (Rect{0, 160, 300, 215}));
  // Centred, then moved by left − right padding.
  EXPECT_EQ(button->frame(), (Rect{130, 380, 100, 40}));
  EXPECT_FLOAT_EQ(layout->layoutOffset(), 160 + 215 + 5 + 40 + 10);
  EXPECT_EQ(layout->contentSize(), (Size{320, 430}));
  EXPECT_EQ(layout->frame(), (Rect{0, 0, 320, 200}));  // the frame stays unless asked

  grid->setFrame({0, 0, 320, 100});
  runViewUpdates();
  // The grid lost 60 points, so the chart moves up from 160 and the stacked length drops from 430
  // to 370.
  EXPECT_EQ(chart->frame().origin, (Point{0, 100}));
  EXPECT_EQ(layout->contentSize(), (Size{320, 370}));

  layout->setAutoAdjustFrameSize(true);
  runViewUpdates();
  EXPECT_EQ(layout->frame(), (Rect{0, 0, 320, 370}));
}

TEST(LinearLayouts, RowsAlignAcrossAndStretch) {
  auto row = std::make_shared<LinearLayoutView>(Rect{0, 0, 300, 50}, LinearLayoutView::Orientation::Horizontal);
  auto a = std::make_shared<View>(Rect{0, 0, 40, 20});
  auto b = std::make_shared<View>(Rect{0, 0, 60, 20});
  auto c = std::make_shared<View>(Rect{0, 0, 30, 10});
  Item first = Item::with(a, {0, 10, 0, 5});
  first.verticalAlignment = Item::VerticalAlignment::Bottom;
  Item second = Item::with(b, {5, 0, 5, 0});
  second.fillMode = Item::FillMode::Stretch;
  Item third = Item::with(c);
  third.verticalAlignment = Item::VerticalAlignment::Center;
  row->addItem(first);
  row->addItem(second);
  row->addItem(third);
  runViewUpdates();
  // Bottom alignment gives y = 50 − 20 − 0 = 30, and the left padding gives x = 10.
  EXPECT_EQ(a->frame(), (Rect{10, 30, 40, 20}));
  // The first item ends at 10 + 40 + 5 = 55. Stretch replaces the height of 20 with 50 − 5 − 5 =
  // 40 and keeps the width.
  EXPECT_EQ(b->frame(), (Rect{55, 5, 60, 40}));
  EXPECT_EQ(c->frame(), (Rect{115, 20, 30, 10}));
  EXPECT_EQ(row->contentSize(), (Size{145, 50}));
}

TEST(LinearLayouts, ViewsThatLeaveTakeTheirItemsWithThem) {
  auto layout = std::make_shared<LinearLayoutView>(Rect{0, 0, 320, 480});
  auto a = std::make_shared<View>(Rect{0, 0, 10, 30});
  auto b = std::make_shared<View>(Rect{0, 0, 10, 40});
  auto c = std::make_shared<View>(Rect{0, 0, 10, 50});
  for (auto& v : {a, b, c}) layout->addItem(Item::with(v));
  ASSERT_EQ(layout->subviews().size(), 3u);

  layout->removeItem(a.get());
  EXPECT_EQ(a->superview(), nullptr);
  b->removeFromSuperview();  // not through the layout
  runViewUpdates();
  ASSERT_EQ(layout->items().size(), 1u);
  EXPECT_EQ(layout->items()[0].view, c);
  EXPECT_EQ(c->frame().origin.y, 0);

  auto other = std::make_shared<View>();
  // Gaining a new superview takes the view out of the layout, which drops the item without waiting
  // for a layout pass.
  other->addSubview(c);  // moved elsewhere
  EXPECT_TRUE(layout->items().empty());
  layout->addItem(Item::with(a));
  layout->removeAllItems();
  EXPECT_TRUE(layout->subviews().empty());
  runViewUpdates();
  EXPECT_EQ(layout->contentSize(), (Size{320, 0}));
}

}  // namespace linear_layout_view_test
}  // namespace pf
