#include "widgets/DatePicker_iphone.h"

#include "platform/foundation/RunLoop.h"

std::shared_ptr<DatePicker_iphone> DatePicker_iphone::initWithTitle(const std::string& title, int32_t mode,
                                                                    const pf::View& coverView) {
  return std::make_shared<DatePicker_iphone>(title, mode, coverView.bounds());
}

DatePicker_iphone::DatePicker_iphone(const std::string& title, int32_t mode, const pf::Rect& coverBounds)
    : PickerSheet(title, coverBounds, pf::Color::white(1, 0.75f)) {
  // The veil lets the page show through, and the title line would read
  // as one with whatever the page has there: the title gets a band of the
  // firm's blue of its own, on which its white text reads.
  titleLabel()->setBackgroundColor(pf::Color::rgb255(0x11, 0x99, 0xED));
  datePicker_ = std::make_shared<pf::DatePicker>(wheelFrame());
  datePicker_->setDate(pf::now(), true);
  if (mode >= 0 && mode <= 3) datePicker_->setMode(static_cast<pf::DatePicker::Mode>(mode));
  addSubview(datePicker_);
}

void DatePicker_iphone::answer() {
  if (auto d = delegate()) d->datePikerChooseDate(datePicker_->date());
}
