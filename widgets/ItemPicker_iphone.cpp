/*
 * Fills a one-column wheel from a list of items and answers the chosen one. The factory wires the
 * sheet to its wheel, the wheel then asks it for rows and titles and reports each turn, and answer
 * looks up the remembered row.
 */
#include "widgets/ItemPicker_iphone.h"

std::shared_ptr<ItemPicker_iphone> ItemPicker_iphone::initWithTitle(const std::string& title,
                                                                    const std::string& pickerId,
                                                                    std::vector<ItemPickerItem> items,
                                                                    const pf::View& coverView) {
  auto sheet = std::make_shared<ItemPicker_iphone>(title, pickerId, std::move(items), coverView.bounds());
  // This has to wait until the shared pointer exists, which is not yet so in the constructor. A
  // sheet built by the constructor alone has a wheel without data source or delegate.
  sheet->picker_->setDataSource(sheet);
  sheet->picker_->setDelegate(sheet);
  return sheet;
}

ItemPicker_iphone::ItemPicker_iphone(const std::string& title, std::string pickerId, std::vector<ItemPickerItem> items,
                                     const pf::Rect& coverBounds)
    : PickerSheet(title, coverBounds, pf::Color(33 / 255.0f, 33 / 255.0f, 33 / 255.0f, 0.6f)),
      pickerId_(std::move(pickerId)),
      array_(std::move(items)) {
  picker_ = std::make_shared<pf::PickerView>(wheelFrame());
  picker_->setShowsSelectionIndicator(true);
  addSubview(picker_);
}

int ItemPicker_iphone::numberOfComponentsInPickerView(pf::PickerView&) { return 1; }

int ItemPicker_iphone::numberOfRowsInComponent(pf::PickerView&, int) { return static_cast<int>(array_.size()); }

std::optional<std::string> ItemPicker_iphone::titleForRow(pf::PickerView&, int row, int) {
  // A row outside the list gives no title instead of reading past the vector.
  if (row < 0 || static_cast<size_t>(row) >= array_.size()) return std::nullopt;
  return array_[row].showTitle;
}

void ItemPicker_iphone::didSelectRow(pf::PickerView&, int row, int) { chooseIndex_ = row; }

void ItemPicker_iphone::answer() {
  // With an empty list index 0 already fails 0 >= 0, so the delegate hears nothing.
  if (chooseIndex_ < 0 || static_cast<size_t>(chooseIndex_) >= array_.size()) return;
  if (auto d = delegate()) d->itemPikerChooseItem(array_[chooseIndex_], pickerId_);
}
