#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/PickerView.h"

namespace pf {

// Wheels for a date, a time, both, or a count-down duration, in the
// process time zone (dates are seconds since 1970 as pf::now() gives them).
//
// Modes and wheels: Time (hour, minute), Date (year 1900-2100, month, day),
// DateAndTime (year, month, day, hour, minute), CountDownTimer (hours,
// minutes). Titles are Chinese ("2014年", "3月", "7日"). The user turning a
// wheel changes the date (a day beyond the new month's end becomes its last
// day; the date stays between the minimum and maximum) and sends
// ValueChanged; setDate changes it without sending anything. The time
// zone and locale names are kept for callers; every date is read and
// shown in the process time zone.
class DatePicker : public Control {
 public:
  enum class Mode { Time = 0, Date = 1, DateAndTime = 2, CountDownTimer = 3 };

  explicit DatePicker(const Rect& frame = Rect{0, 0, 320, 216});
  ~DatePicker() override;

  Mode mode() const { return mode_; }
  void setMode(Mode mode);
  double date() const { return date_; }
  void setDate(double date, bool animated = false);
  const std::optional<double>& minimumDate() const { return minimum_; }
  void setMinimumDate(std::optional<double> date);
  const std::optional<double>& maximumDate() const { return maximum_; }
  void setMaximumDate(std::optional<double> date);
  int minuteInterval() const { return minuteInterval_; }
  void setMinuteInterval(int minutes);
  // Seconds, in CountDownTimer mode.
  double countDownDuration() const { return countDown_; }
  void setCountDownDuration(double seconds);
  const std::string& timeZoneName() const { return timeZone_; }
  void setTimeZoneName(std::string name) { timeZone_ = std::move(name); }
  const std::string& localeName() const { return locale_; }
  void setLocaleName(std::string name) { locale_ = std::move(name); }

  // The wheels (for tests and scripts that turn them).
  const std::shared_ptr<PickerView>& picker() const { return picker_; }

  void layoutSubviews() override;

 private:
  class Wheels;
  friend class Wheels;
  void sync();
  void userTurned(int row, int component);

  Mode mode_ = Mode::DateAndTime;
  double date_;
  std::optional<double> minimum_;
  std::optional<double> maximum_;
  int minuteInterval_ = 1;
  double countDown_ = 0;
  std::string timeZone_;
  std::string locale_ = "zh_CN";
  std::shared_ptr<PickerView> picker_;
  std::shared_ptr<Wheels> wheels_;
};

}  // namespace pf
