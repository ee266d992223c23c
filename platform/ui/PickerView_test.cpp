/*
 * Drives a two-wheel picker with injected touches and checks which rows end up selected, which
 * changes the delegate hears about, and how row views survive a reload. One object serves as both
 * data source and delegate, so the strings it holds decide the row counts as well as the titles.
 * The steps build on each other: each expected row starts from where the previous tap or drag left
 * the wheel.
 */
#include "platform/ui/PickerView.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/ui/DisplayCycle.h"
#include "platform/ui/Label.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"

namespace pf {
namespace picker_view_test {

struct Wheels : PickerViewDataSource, PickerViewDelegate {
  std::vector<std::vector<std::string>> rows{{"甲", "乙", "丙", "丁"}, {"一", "二"}};
  // Reports in order of arrival, as (row, component).
  std::vector<std::pair<int, int>> picked;
  bool views = false;
  int numberOfComponentsInPickerView(PickerView&) override { return static_cast<int>(rows.size()); }
  int numberOfRowsInComponent(PickerView&, int c) override {
    return static_cast<int>(rows[static_cast<size_t>(c)].size());
  }
  std::optional<std::string> titleForRow(PickerView&, int r, int c) override {
    return rows[static_cast<size_t>(c)][static_cast<size_t>(r)];
  }
  std::shared_ptr<View> viewForRow(PickerView&, int r, int c, const std::shared_ptr<View>& reusing) override {
    // Null leaves the row to its title, so the same object covers both ways of showing rows.
    if (!views) return nullptr;
    // The cast also yields null when nothing is offered for reuse, and then a new label is made.
    // The text is set either way, so a reused label can't keep its old string.
    auto label = std::dynamic_pointer_cast<Label>(reusing);
    if (!label) label = std::make_shared<Label>(Rect{0, 0, 100, 30});
    label->setText(rows[static_cast<size_t>(c)][static_cast<size_t>(r)]);
    return label;
  }
  void didSelectRow(PickerView&, int r, int c) override { picked.emplace_back(r, c); }
};

TEST(Pickers, TapsAndDragsTurnTheWheelsAndReportRealChanges) {
  installManualClock(100);
  auto window = std::make_shared<Window>();
  window->makeKeyAndVisible();
  auto picker = std::make_shared<PickerView>();
  auto wheels = std::make_shared<Wheels>();
  picker->setDataSource(wheels);
  picker->setDelegate(wheels);
  window->addSubview(picker);
  runViewUpdates();
  EXPECT_EQ(picker->numberOfComponents(), 2);
  EXPECT_EQ(picker->rectForComponent(1), (Rect{160, 0, 160, 216}));
  // The selected row is centred: 216 / 2 - 32 / 2 = 92, so the middle band spans y 92 to 124 and
  // the tap at 140 below lands on row 1.
  EXPECT_EQ(picker->rectForRow(0, 0), (Rect{0, 92, 160, 32}));

  TouchInjector fingers;
  fingers.tap({80, 108 + 32});  // the row under the middle one
  EXPECT_EQ(picker->selectedRowInComponent(0), 1);
  fingers.tap({80, 108});                 // the middle row: no change, no report
  // 64 points at 32 a row is two rows, taking the wheel from row 1 to row 3.
  fingers.drag({80, 60}, {80, 60 - 64});  // two rows up: two rows on
  EXPECT_EQ(picker->selectedRowInComponent(0), 3);
  // Dragging 200 points down would pass six rows, but this wheel is already at row 0 and stays
  // there, so nothing is added to the reports.
  fingers.drag({240, 100}, {240, 300});  // far past the first row
  EXPECT_EQ(picker->selectedRowInComponent(1), 0);
  EXPECT_EQ(wheels->picked, (std::vector<std::pair<int, int>>{{1, 0}, {3, 0}}));

  picker->selectRow(1, 1);  // in code: no report
  EXPECT_EQ(picker->selectedRowInComponent(1), 1);
  EXPECT_EQ(wheels->picked.size(), 2u);

  // Row views are placed in their rows and offered again on reload.
  wheels->views = true;
  picker->reloadAllComponents();
  auto view = picker->viewForRow(3, 0);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->frame().center(), picker->rectForRow(3, 0).center());
  wheels->rows[0][3] = "戊";
  picker->reloadComponent(0);
  // The same pointer with new text shows that the label was reused and not replaced.
  EXPECT_EQ(picker->viewForRow(3, 0), view);
  EXPECT_EQ(std::static_pointer_cast<Label>(view)->text(), "戊");
}

}  // namespace picker_view_test
}  // namespace pf
