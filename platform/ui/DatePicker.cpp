/*
 * Shows a date or a duration on picker wheels and turns wheel movements back into a value. date_
 * and countDown_ hold the truth, and the wheels are a view of them: sync() reloads the rows and
 * selects those that match, and the setters that affect the rows end there. A turned wheel arrives
 * through Wheels::didSelectRow in userTurned, which changes one part of the value, limits it,
 * calls sync() and then sends ValueChanged. wheelsOf() fixes the order of the wheels, so a
 * component number has meaning only together with the mode.
 */
#include "platform/ui/DatePicker.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DateTime.h"
#include "platform/foundation/Log.h"

namespace pf {

namespace {

constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2100;

enum class Wheel { Year, Month, Day, Hour, Minute, Hours, Minutes };

std::vector<Wheel> wheelsOf(DatePicker::Mode mode) {
  switch (mode) {
    case DatePicker::Mode::Time:
      return {Wheel::Hour, Wheel::Minute};
    case DatePicker::Mode::Date:
      return {Wheel::Year, Wheel::Month, Wheel::Day};
    case DatePicker::Mode::DateAndTime:
      return {Wheel::Year, Wheel::Month, Wheel::Day, Wheel::Hour, Wheel::Minute};
    case DatePicker::Mode::CountDownTimer:
      return {Wheel::Hours, Wheel::Minutes};
  }
  return {};
}

// The month is clamped to 1-12 to keep the table index in range. Centuries are leap years only
// when divisible by 400: 2000 has 29 days in February, 1900 and 2100 have 28.
int daysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[std::clamp(month, 1, 12) - 1];
}

}  // namespace

// The wheels' data source and delegate.
class DatePicker::Wheels : public PickerViewDataSource, public PickerViewDelegate {
 public:
  explicit Wheels(DatePicker* owner) : owner_(owner) {}
  // Not owning, since the picker owns this object. The picker's destructor sets it to null, and
  // the callbacks check it before use.
  DatePicker* owner_;

  Wheel wheel(int component) const {
    auto all = wheelsOf(owner_->mode_);
    return all[static_cast<size_t>(std::clamp(component, 0, static_cast<int>(all.size()) - 1))];
  }
  int step() const { return std::max(1, owner_->minuteInterval_); }
  int numberOfComponentsInPickerView(PickerView&) override {
    return owner_ ? static_cast<int>(wheelsOf(owner_->mode_).size()) : 0;
  }
  int numberOfRowsInComponent(PickerView&, int c) override {
    if (!owner_) return 0;
    DateComponents d = localComponents(owner_->date_);
    switch (wheel(c)) {
      case Wheel::Year:
        return kLastYear - kFirstYear + 1;
      case Wheel::Month:
        return 12;
      case Wheel::Day:
        // Depends on the current date, so the wheel has 28 to 31 rows and must be reloaded when
        // month or year changes.
        return daysInMonth(d.year, d.month);
      case Wheel::Hour:
      case Wheel::Hours:
        return 24;
      case Wheel::Minute:
      case Wheel::Minutes:
        // Rounded up, so an interval that does not divide 60 keeps its last step: 7 gives 66 / 7 =
        // 9 rows, 0 to 56.
        return (60 + step() - 1) / step();
    }
    return 0;
  }
  std::optional<std::string> titleForRow(PickerView&, int r, int c) override {
    if (!owner_) return std::nullopt;
    switch (wheel(c)) {
      case Wheel::Year:
        return format("%d年", kFirstYear + r);
      case Wheel::Month:
        return format("%d月", r + 1);
      case Wheel::Day:
        return format("%d日", r + 1);
      case Wheel::Hour:
        return format("%02d", r);
      case Wheel::Minute:
        return format("%02d", r * step());
      case Wheel::Hours:
        return format("%d 小时", r);
      case Wheel::Minutes:
        return format("%d 分钟", r * step());
    }
    return std::nullopt;
  }
  void didSelectRow(PickerView&, int row, int component) override {
    if (owner_) owner_->userTurned(row, component);
  }
};

DatePicker::DatePicker(const Rect& frame) : Control(frame), date_(now()) {
  picker_ = std::make_shared<PickerView>(bounds());
  wheels_ = std::make_shared<Wheels>(this);
  picker_->setDataSource(wheels_);
  picker_->setDelegate(wheels_);
  addSubview(picker_);
  sync();
}

// Others may still share the wheels object after the picker is gone; with a null owner it reports
// no components and ignores turns.
DatePicker::~DatePicker() { wheels_->owner_ = nullptr; }

void DatePicker::setMode(Mode mode) {
  mode_ = mode;
  sync();
}

void DatePicker::setDate(double date, bool) {
  if (!std::isfinite(date)) return;
  if (minimum_) date = std::max(date, *minimum_);
  // Applied after the minimum, so the maximum wins if the two contradict each other.
  if (maximum_) date = std::min(date, *maximum_);
  date_ = date;
  sync();
}

void DatePicker::setMinimumDate(std::optional<double> date) {
  minimum_ = date;
  // Setting the current date again pulls it inside the new limit and refreshes the wheels, without
  // sending an event.
  setDate(date_);
}

void DatePicker::setMaximumDate(std::optional<double> date) {
  maximum_ = date;
  setDate(date_);
}

void DatePicker::setMinuteInterval(int minutes) {
  minuteInterval_ = std::clamp(minutes, 1, 30);
  sync();
}

void DatePicker::setCountDownDuration(double seconds) {
  if (!std::isfinite(seconds)) return;
  // The longest duration the wheels can show is 23 hours 59 minutes, 86340 seconds.
  countDown_ = std::clamp(seconds, 0.0, 23 * 3600.0 + 59 * 60);
  sync();
}

void DatePicker::sync() {
  // The row counts depend on mode, month and interval, so they are reloaded before rows are
  // selected.
  picker_->reloadAllComponents();
  DateComponents d = localComponents(date_);
  auto wheels = wheelsOf(mode_);
  const int step = std::max(1, minuteInterval_);
  for (size_t c = 0; c < wheels.size(); ++c) {
    int row = 0;
    switch (wheels[c]) {
      case Wheel::Year:
        row = d.year - kFirstYear;
        break;
      case Wheel::Month:
        row = d.month - 1;
        break;
      case Wheel::Day:
        row = d.day - 1;
        break;
      case Wheel::Hour:
        row = d.hour;
        break;
      case Wheel::Minute:
        // Rounds down to a step for display only: minute 47 with an interval of 15 selects row 3,
        // shown as 45, while date_ keeps 47.
        row = d.minute / step;
        break;
      case Wheel::Hours:
        row = static_cast<int>(countDown_ / 3600);
        break;
      case Wheel::Minutes:
        // For 5430 seconds, 1830 remain after the full hour, which is 30 minutes; with an interval
        // of 15 that is row 2.
        row = static_cast<int>(std::fmod(countDown_, 3600) / 60) / step;
        break;
    }
    picker_->selectRow(row, static_cast<int>(c));
  }
}

void DatePicker::userTurned(int row, int component) {
  // An action run at the end may release the picker while this method is still using it.
  std::shared_ptr<View> keep = self();
  auto wheels = wheelsOf(mode_);
  if (component < 0 || component >= static_cast<int>(wheels.size())) return;
  const int step = std::max(1, minuteInterval_);
  if (mode_ == Mode::CountDownTimer) {
    double hours = std::floor(countDown_ / 3600), minutes = std::floor(std::fmod(countDown_, 3600) / 60);
    if (wheels[static_cast<size_t>(component)] == Wheel::Hours) hours = row;
    if (wheels[static_cast<size_t>(component)] == Wheel::Minutes) minutes = row * step;
    // Rebuilt from whole hours and minutes, so odd seconds set earlier are lost on the first turn.
    countDown_ = hours * 3600 + minutes * 60;
  } else {
    DateComponents d = localComponents(date_);
    switch (wheels[static_cast<size_t>(component)]) {
      case Wheel::Year:
        d.year = kFirstYear + row;
        break;
      case Wheel::Month:
        d.month = row + 1;
        break;
      case Wheel::Day:
        d.day = row + 1;
        break;
      case Wheel::Hour:
        d.hour = row;
        break;
      case Wheel::Minute:
        d.minute = row * step;
        break;
      default:
        break;
    }
    // Turning from 31 March 2014 to February gives the 28th, not a day that does not exist.
    d.day = std::min(d.day, daysInMonth(d.year, d.month));
    // If the parts cannot be turned into a date, date_ stays as it was and sync() below turns the
    // wheels back to it.
    if (auto date = dateFromLocalComponents(d)) {
      date_ = *date;
      if (minimum_) date_ = std::max(date_, *minimum_);
      if (maximum_) date_ = std::min(date_, *maximum_);
    }
  }
  // Runs before the event, so that actions find the wheels already showing the limited value.
  sync();
  sendActionsForControlEvents(ValueChanged);
}

void DatePicker::layoutSubviews() { picker_->setFrame(bounds()); }

}  // namespace pf
