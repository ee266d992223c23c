#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/DatePicker.h"
#include "widgets/PickerItems.h"
#include "widgets/PickerSheet.h"

// A date or time wheel over a white veil, its title on an opaque band;
// confirm answers the wheel's date.
// The wheel reads and shows dates in the process time zone (China time).
class DatePicker_iphone : public PickerSheet {
 public:
  // `mode` is the platform date-picker mode; the caller adds the sheet to
  // the cover view and calls showPicker.
  static std::shared_ptr<DatePicker_iphone> initWithTitle(const std::string& title, int32_t mode,
                                                          const pf::View& coverView);
  DatePicker_iphone(const std::string& title, int32_t mode, const pf::Rect& coverBounds);

  std::shared_ptr<DatePikerDelegate_iphone> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<DatePikerDelegate_iphone> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<pf::DatePicker>& datePicker() const { return datePicker_; }

 protected:
  void answer() override;

 private:
  std::weak_ptr<DatePikerDelegate_iphone> delegate_;
  std::shared_ptr<pf::DatePicker> datePicker_;
};
