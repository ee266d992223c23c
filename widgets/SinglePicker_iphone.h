/*
 * Declares a picker sheet that serves its own wheel as data source and delegate. Items and an id
 * go in at construction, the wheel asks for rows and titles through the overrides, and the chosen
 * item goes out to the sheet's delegate together with the id.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/PickerView.h"
#include "widgets/PickerItems.h"
#include "widgets/PickerSheet.h"

// A list of which confirm answers the item under the wheel's selection.
class SinglePicker_iphone : public PickerSheet, public pf::PickerViewDataSource, public pf::PickerViewDelegate {
 public:
  // Use this to build a sheet: the constructor alone leaves the wheel without data source and
  // delegate. coverView gives its bounds and is not kept.
  static std::shared_ptr<SinglePicker_iphone> initWithTitle(const std::string& title, const std::string& pickerId,
                                                            std::vector<SingleItemPickerItem> items,
                                                            const pf::View& coverView);
  SinglePicker_iphone(const std::string& title, std::string pickerId, std::vector<SingleItemPickerItem> items,
                      const pf::Rect& coverBounds);

  const std::string& pickerId() const { return pickerId_; }
  // Null once the delegate is gone, as the sheet does not keep it alive.
  std::shared_ptr<SinglePickerDelegate_iphone> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<SinglePickerDelegate_iphone> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<pf::PickerView>& picker() const { return picker_; }
  const std::vector<SingleItemPickerItem>& array() const { return array_; }
  void updateArr(std::vector<SingleItemPickerItem> items);
  // Selects the row without animation when it is below the item count.
  void chooseIndex(int32_t index);

  int numberOfComponentsInPickerView(pf::PickerView& picker) override;
  int numberOfRowsInComponent(pf::PickerView& picker, int component) override;
  std::optional<std::string> titleForRow(pf::PickerView& picker, int row, int component) override;

 protected:
  void answer() override;

 private:
  std::string pickerId_;
  std::weak_ptr<SinglePickerDelegate_iphone> delegate_;
  std::shared_ptr<pf::PickerView> picker_;
  // The wheel's rows in order; a row number is an index into this list.
  std::vector<SingleItemPickerItem> array_;
};
