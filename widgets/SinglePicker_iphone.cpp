/*
 * Feeds a one-column wheel from a list of items and hands the selected one to the delegate.
 * initWithTitle builds the sheet and connects the wheel to it, updateArr swaps the list, and
 * answer maps the selected row back to its item. Rows are indexes into array_, checked against its
 * size before use.
 */
#include "widgets/SinglePicker_iphone.h"

std::shared_ptr<SinglePicker_iphone> SinglePicker_iphone::initWithTitle(const std::string& title,
                                                                        const std::string& pickerId,
                                                                        std::vector<SingleItemPickerItem> items,
                                                                        const pf::View& coverView) {
  auto sheet = std::make_shared<SinglePicker_iphone>(title, pickerId, std::move(items), coverView.bounds());
  // Done here and not in the constructor, since no shared_ptr to the sheet exists before
  // make_shared returns.
  sheet->picker_->setDataSource(sheet);
  sheet->picker_->setDelegate(sheet);
  return sheet;
}

SinglePicker_iphone::SinglePicker_iphone(const std::string& title, std::string pickerId,
                                         std::vector<SingleItemPickerItem> items, const pf::Rect& coverBounds)
    : PickerSheet(title, coverBounds, pf::Color(33 / 255.0f, 33 / 255.0f, 33 / 255.0f, 0.6f)),
      pickerId_(std::move(pickerId)),
      array_(std::move(items)) {
  picker_ = std::make_shared<pf::PickerView>(wheelFrame());
  picker_->setShowsSelectionIndicator(true);
  addSubview(picker_);
}

void SinglePicker_iphone::updateArr(std::vector<SingleItemPickerItem> items) {
  // The list changes first, because the reload takes counts and titles from it.
  array_ = std::move(items);
  picker_->reloadAllComponents();
}

void SinglePicker_iphone::chooseIndex(int32_t index) {
  if (index >= 0 && static_cast<size_t>(index) < array_.size()) picker_->selectRow(index, 0, false);
}

int SinglePicker_iphone::numberOfComponentsInPickerView(pf::PickerView&) { return 1; }

int SinglePicker_iphone::numberOfRowsInComponent(pf::PickerView&, int) { return static_cast<int>(array_.size()); }

std::optional<std::string> SinglePicker_iphone::titleForRow(pf::PickerView&, int row, int) {
  // A row outside the list gets an empty title.
  if (row < 0 || static_cast<size_t>(row) >= array_.size()) return std::string();
  return array_[row].showTitle;
}

void SinglePicker_iphone::answer() {
  const int row = picker_->selectedRowInComponent(0);
  // With an empty list there is no item to give, so the delegate hears nothing.
  if (row < 0 || static_cast<size_t>(row) >= array_.size()) return;
  if (auto d = delegate()) d->singlePikerChooseItem(array_[row], pickerId_);
}
