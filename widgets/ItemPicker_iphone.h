/*
 * Declares a sheet that acts as data source and delegate of its own wheel. The items are set at
 * construction, turning the wheel only stores a row number, and the delegate hears of the choice
 * when answer runs.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/PickerView.h"
#include "widgets/PickerItems.h"
#include "widgets/PickerSheet.h"

// A list of which confirm answers the item last turned to (the first when
// the wheel was never turned).
class ItemPicker_iphone : public PickerSheet, public pf::PickerViewDataSource, public pf::PickerViewDelegate {
 public:
  // Use this rather than the constructor: it also connects the wheel to the sheet.
  static std::shared_ptr<ItemPicker_iphone> initWithTitle(const std::string& title, const std::string& pickerId,
                                                          std::vector<ItemPickerItem> items, const pf::View& coverView);
  ItemPicker_iphone(const std::string& title, std::string pickerId, std::vector<ItemPickerItem> items,
                    const pf::Rect& coverBounds);

  const std::string& pickerId() const { return pickerId_; }
  std::shared_ptr<ItemPickerDelegate_iphone> delegate() const { return delegate_.lock(); }
  // Held weakly; if the delegate is gone by the time of the answer, the choice is dropped.
  void setDelegate(std::weak_ptr<ItemPickerDelegate_iphone> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<pf::PickerView>& picker() const { return picker_; }
  const std::vector<ItemPickerItem>& array() const { return array_; }
  int32_t chooseIndex() const { return chooseIndex_; }

  int numberOfComponentsInPickerView(pf::PickerView& picker) override;
  int numberOfRowsInComponent(pf::PickerView& picker, int component) override;
  std::optional<std::string> titleForRow(pf::PickerView& picker, int row, int component) override;
  void didSelectRow(pf::PickerView& picker, int row, int component) override;

 protected:
  void answer() override;

 private:
  // Handed back unchanged with the chosen item, so one delegate can tell several pickers apart.
  std::string pickerId_;
  std::weak_ptr<ItemPickerDelegate_iphone> delegate_;
  std::shared_ptr<pf::PickerView> picker_;
  // Has no setter, so a stored row number keeps pointing at the same item.
  std::vector<ItemPickerItem> array_;
  // Starts at the first row, because an untouched wheel reports no selection.
  int32_t chooseIndex_ = 0;
};
