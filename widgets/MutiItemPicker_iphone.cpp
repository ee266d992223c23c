/*
 * Shows a list of items on a wheel with a tick button on each row and reports the ticked ones. The
 * ticks live in array_ and not in the row views: a tap goes to doChooseItem, which flips the
 * item's flag and reloads the wheel, and viewForRow then draws the rows from the flags. When the
 * sheet asks for its answer, the same flags are walked to join the values for the delegate.
 */
#include "widgets/MutiItemPicker_iphone.h"

#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

std::shared_ptr<MutiItemPicker_iphone> MutiItemPicker_iphone::initWithTitle(const std::string& title,
                                                                            const std::string& pickerId,
                                                                            std::vector<MutiItemPickerItem> items,
                                                                            const pf::View& coverView) {
  auto sheet = std::make_shared<MutiItemPicker_iphone>(title, pickerId, std::move(items), coverView.bounds());
  // The wheel is connected here and not in the constructor, because no shared_ptr to the sheet
  // exists until make_shared has returned.
  sheet->picker_->setDataSource(sheet);
  sheet->picker_->setDelegate(sheet);
  return sheet;
}

MutiItemPicker_iphone::MutiItemPicker_iphone(const std::string& title, std::string pickerId,
                                             std::vector<MutiItemPickerItem> items, const pf::Rect& coverBounds)
    : PickerSheet(title, coverBounds, pf::Color(33 / 255.0f, 33 / 255.0f, 33 / 255.0f, 0.6f)),
      pickerId_(std::move(pickerId)),
      array_(std::move(items)) {
  picker_ = std::make_shared<pf::PickerView>(wheelFrame());
  picker_->setShowsSelectionIndicator(false);
  addSubview(picker_);
}

void MutiItemPicker_iphone::updateArr(std::vector<MutiItemPickerItem> items) {
  // The new items bring their own isChoose flags, so ticks made on the old list are gone unless
  // the caller copied them over.
  array_ = std::move(items);
  picker_->reloadAllComponents();
}

void MutiItemPicker_iphone::doChooseItem(const pf::View& button) {
  const int tag = button.tag();
  // The negative test comes first because the cast would turn -1 into a huge number. With three
  // items, tags 0 to 2 are accepted and others are ignored.
  if (tag < 0 || static_cast<size_t>(tag) >= array_.size()) return;
  array_[tag].isChoose = !array_[tag].isChoose;
  // The reload is what changes the picture on the button, as the flag alone redraws nothing.
  picker_->reloadAllComponents();
}

int MutiItemPicker_iphone::numberOfComponentsInPickerView(pf::PickerView&) { return 1; }

int MutiItemPicker_iphone::numberOfRowsInComponent(pf::PickerView&, int) { return static_cast<int>(array_.size()); }

// The title is left empty because viewForRow draws the whole row.
std::optional<std::string> MutiItemPicker_iphone::titleForRow(pf::PickerView&, int, int) { return std::string(); }

std::shared_ptr<pf::View> MutiItemPicker_iphone::viewForRow(pf::PickerView&, int row, int,
                                                            const std::shared_ptr<pf::View>&) {
  auto rowView = std::make_shared<pf::View>(pf::Rect{0, 0, 300, 44});
  rowView->setBackgroundColor(pf::Color::clear());
  // A row outside the list gets an empty clear view, so a wheel asking with an old count never
  // reads past the array.
  if (row < 0 || static_cast<size_t>(row) >= array_.size()) return rowView;
  const MutiItemPickerItem& item = array_[row];
  auto label = std::make_shared<pf::Label>(pf::Rect{15, 11, 120, 22});
  label->setBackgroundColor(pf::Color::clear());
  label->setTextColor(pf::Color::gray());
  label->setText(item.showTitle);
  rowView->addSubview(label);
  auto tick = pf::Button::make(pf::Button::Type::Custom, pf::Rect{250, 7, 30, 30});
  // The tag carries the row number to doChooseItem, so it must stay equal to the item's index in
  // array_.
  tick->setTag(row);
  tick->setAccessibilityIdentifier("picker.tick." + std::to_string(row));
  tick->setImage(ImageHelper::localImage(item.isChoose ? "stk_added.png" : "stk_add2.png"));
  // The row views live inside the sheet's wheel.
  tick->addAction([this](pf::Control& button) { doChooseItem(button); }, pf::Control::TouchUpInside);
  rowView->addSubview(tick);
  return rowView;
}

void MutiItemPicker_iphone::answer() {
  std::string values;
  for (const auto& item : array_) {
    if (!item.isChoose) continue;
    // The comma goes before a value once something has been written, so ticked "a" and "c" give
    // "a,c" with none at the end.
    if (!StringHelper::isEmpty(values)) values += ",";
    values += item.value;
  }
  // With nothing ticked the delegate still gets a call, with an empty string. If the delegate is
  // gone, the answer is dropped.
  if (auto d = delegate()) d->mutiItemPikerChooseItemValues(values, pickerId_);
}
