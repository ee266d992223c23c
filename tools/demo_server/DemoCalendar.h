#pragma once

#include <vector>

namespace demo {

// China time (UTC+8, no daylight saving) and the exchanges' trading
// calendar. Dates are ints yyyymmdd, days are days since 1970-01-01 in
// China time, minutes are minutes of the day (570 is 09:30).

int chinaEpochDay(double unixSeconds);
int chinaMinuteOfDay(double unixSeconds);
int chinaSecondOfMinute(double unixSeconds);
int dateOfEpochDay(int day);
int epochDayOfDate(int date);
// 0 Sunday ... 6 Saturday.
int weekdayOfEpochDay(int day);
double unixSecondsOf(int date, int minuteOfDay);

// Weekdays except New Year's Day, 1-3 May and 1-7 October, from the first
// trading day of 2016 to the end of 2045.
class TradingCalendar {
 public:
  static const TradingCalendar& shared();

  bool isTradingDay(int epochDay) const;
  int count() const { return static_cast<int>(days_.size()); }
  int epochDay(int index) const { return days_[index]; }
  int date(int index) const { return dateOfEpochDay(days_[index]); }
  // The last trading day on or before the day; -1 before the first.
  int indexOnOrBefore(int epochDay) const;

 private:
  TradingCalendar();
  std::vector<int> days_;
};

// The points of a trading day's time line: one per minute from the open,
// the morning's last minute followed by the afternoon's first.
class TradingSession {
 public:
  // 09:30-11:30 and 13:01-15:00: 241 points.
  static const TradingSession& aShare();
  // 09:30-12:00 and 13:01-16:00: 331 points.
  static const TradingSession& hongKong();

  int points() const { return morning_ + afternoon_ + 1; }
  int minuteOf(int point) const;
  // The last point reached at a minute of the day: -1 before the open,
  // the morning's last point through the lunch break, the last point after
  // the close.
  int pointAt(int minuteOfDay) const;

 private:
  TradingSession(int morning, int afternoon) : morning_(morning), afternoon_(afternoon) {}
  int morning_;    // minutes after 09:30 up to the lunch break
  int afternoon_;  // minutes after 13:00 up to the close
};

}  // namespace demo
