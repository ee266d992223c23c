/*
 * Declares a picker sheet that serves as data source and delegate of its own wheel. The item array
 * is the one source for the rows, the ticks and the answer, so changes go through updateArr or
 * doChooseItem, which reload the wheel after changing it.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/PickerView.h"
#include "widgets/PickerItems.h"
#include "widgets/PickerSheet.h"

// A list with a tick button on each row; confirm answers the values of the
// ticked items in list order, joined by ",".
class MutiItemPicker_iphone : public PickerSheet, public pf::PickerViewDataSource, public pf::PickerViewDelegate {
 public:
  // Make sheets through this and not the constructor, which leaves the wheel without a data source
  // or delegate. Only the bounds of coverView are read.
  static std::shared_ptr<MutiItemPicker_iphone> initWithTitle(const std::string& title, const std::string& pickerId,
                                                              std::vector<MutiItemPickerItem> items,
                                                              const pf::View& coverView);
  MutiItemPicker_iphone(const std::string& title, std::string pickerId, std::vector<MutiItemPickerItem> items,
                        const pf::Rect& coverBounds);

  const std::string& pickerId() const { return pickerId_; }
  std::shared_ptr<MutiItemPickerDelegate_iphone> delegate() const { return delegate_.lock(); }
  // Held weakly, so the sheet does not keep its delegate alive; delegate() answers null once it
  // has gone.
  void setDelegate(std::weak_ptr<MutiItemPickerDelegate_iphone> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<pf::PickerView>& picker() const { return picker_; }
  const std::vector<MutiItemPickerItem>& array() const { return array_; }
  void updateArr(std::vector<MutiItemPickerItem> items);
  // The tick buttons' action: flips the item with the button's tag.
  void doChooseItem(const pf::View& button);

  int numberOfComponentsInPickerView(pf::PickerView& picker) override;
  int numberOfRowsInComponent(pf::PickerView& picker, int component) override;
  std::optional<std::string> titleForRow(pf::PickerView& picker, int row, int component) override;
  std::shared_ptr<pf::View> viewForRow(pf::PickerView& picker, int row, int component,
                                       const std::shared_ptr<pf::View>& reusing) override;

 protected:
  void answer() override;

 private:
  std::string pickerId_;
  std::weak_ptr<MutiItemPickerDelegate_iphone> delegate_;
  std::shared_ptr<pf::PickerView> picker_;
  // An item's index is its row, its button's tag and its place in the answer, so reordering the
  // items needs a reload.
  std::vector<MutiItemPickerItem> array_;
};
