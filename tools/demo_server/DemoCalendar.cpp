/*
 * Converts between Unix seconds, China-time days, yyyymmdd dates and minutes, and holds the
 * trading-day table and the session time line. Instants are shifted by eight hours and then
 * floored, so times before 1970 also land on the right day. The shared calendar fills its list
 * once, through these same conversions, and is only read afterwards.
 */
#include "tools/demo_server/DemoCalendar.h"

#include <algorithm>
#include <cmath>

namespace demo {

namespace {
constexpr int kChinaOffset = 8 * 3600;

// Days from civil and back (proleptic Gregorian).
int daysFromCivil(int y, int m, int d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // comes last. 1970-01-01 becomes day 306, counted from 0, of year 1969, and subtracting 719468
  // brings it to 0.
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}
}  // namespace

int chinaEpochDay(double unixSeconds) { return static_cast<int>(std::floor((unixSeconds + kChinaOffset) / 86400.0)); }

int chinaMinuteOfDay(double unixSeconds) {
  double local = unixSeconds + kChinaOffset;
  double second = local - std::floor(local / 86400.0) * 86400.0;
  return static_cast<int>(second / 60.0);
}

int chinaSecondOfMinute(double unixSeconds) {
  double local = std::floor(unixSeconds + kChinaOffset);
  double second = local - std::floor(local / 60.0) * 60.0;
  return static_cast<int>(second);
}

int dateOfEpochDay(int day) {
  int z = day + 719468;
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const int doe = z - era * 146097;
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int y = yoe + era * 400;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int mp = (5 * doy + 2) / 153;
  const int d = doy - (153 * mp + 2) / 5 + 1;
  const int m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
  return y * 10000 + m * 100 + d;
}

int epochDayOfDate(int date) { return daysFromCivil(date / 10000, date / 100 % 100, date % 100); }

// Day 0 was a Thursday, hence the 4; the added 7 keeps days before 1970 from giving a negative
// result.
int weekdayOfEpochDay(int day) { return ((day % 7) + 7 + 4) % 7; }

double unixSecondsOf(int date, int minuteOfDay) {
  return static_cast<double>(epochDayOfDate(date)) * 86400.0 + minuteOfDay * 60.0 - kChinaOffset;
}

const TradingCalendar& TradingCalendar::shared() {
  static const TradingCalendar calendar;
  return calendar;
}

TradingCalendar::TradingCalendar() {
  for (int day = epochDayOfDate(20160104); day <= epochDayOfDate(20451231); ++day) {
    if (isTradingDay(day)) days_.push_back(day);
  }
}

bool TradingCalendar::isTradingDay(int epochDay) const {
  int weekday = weekdayOfEpochDay(epochDay);
  if (weekday == 0 || weekday == 6) return false;
  int md = dateOfEpochDay(epochDay) % 10000;
  return !(md == 101 || (md >= 501 && md <= 503) || (md >= 1001 && md <= 1007));
}

// The search needs the list in ascending order, as the constructor builds it. A day past the end
// of the table gives the last index.
int TradingCalendar::indexOnOrBefore(int epochDay) const {
  auto it = std::upper_bound(days_.begin(), days_.end(), epochDay);
  return static_cast<int>(it - days_.begin()) - 1;
}

const TradingSession& TradingSession::aShare() {
  static const TradingSession session(120, 120);
  return session;
}

const TradingSession& TradingSession::hongKong() {
  static const TradingSession session(150, 180);
  return session;
}

// With a morning of 120 minutes, point 120 is minute 690 (11:30) and point 121 is minute 781
// (13:01); 13:00 has no point of its own.
int TradingSession::minuteOf(int point) const { return point <= morning_ ? 570 + point : 780 + (point - morning_); }

int TradingSession::pointAt(int minuteOfDay) const {
  if (minuteOfDay < 570) return -1;
  if (minuteOfDay <= 570 + morning_) return minuteOfDay - 570;
  if (minuteOfDay <= 780) return morning_;
  if (minuteOfDay <= 780 + afternoon_) return morning_ + (minuteOfDay - 780);
  return points() - 1;
}

}  // namespace demo
