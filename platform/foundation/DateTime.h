#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Wall-clock dates in the process time zone (the TZ variable; the firm trades
// on China time, so the application and its tests pin "Asia/Shanghai").
// A date is seconds since 1970-01-01 00:00:00 UTC, as pf::now() gives it;
// every "now" below reads pf::now(), so a test's ManualClock moves it.
namespace pf {

// Local calendar fields of a date (Gregorian calendar).
struct DateComponents {
  int year = 1970;
  int month = 1;  // 1-12
  int day = 1;    // 1-31
  int hour = 0;   // 0-23
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  int weekday = 0;  // 1 Sunday, 2 Monday, ... 7 Saturday (ignored on input)

  bool operator==(const DateComponents&) const = default;
};

// The process time zone's identifier, e.g. "Asia/Shanghai".
std::string timeZoneName();

DateComponents localComponents(double date);
DateComponents localNow();
// The date of local fields; fields out of range roll over as a calendar
// does (month 13 is January of the next year). Empty only when the fields
// cannot be turned into a date at all.
std::optional<double> dateFromLocalComponents(const DateComponents& components);

// Formats and parses dates with Unicode date patterns ("yyyy-MM-dd HH:mm:ss",
// "yyyyMMdd", "yyyy/MM/dd hh:mm:ss", "YYYY-MM-dd", "yyyyMMddHHmmssSSS", ...;
// text in single quotes is literal). Parsing is strict: the whole text must
// match the pattern and every field must be in range; anything else gives
// no date. The locale defaults to "zh_CN" (morning and afternoon read "上午"
// and "下午"). A formatter may be shared between threads.
class DateFormatter {
 public:
  explicit DateFormatter(std::string_view pattern, std::string_view locale = "zh_CN");
  ~DateFormatter();
  DateFormatter(DateFormatter&&) noexcept;
  DateFormatter& operator=(DateFormatter&&) noexcept;

  // The time zone by identifier; an unknown identifier leaves it unchanged
  // and answers false. Without a call the process time zone (when made) is used.
  bool setTimeZone(std::string_view identifier);
  void setAmPmSymbols(std::string_view am, std::string_view pm);

  std::string format(double date) const;
  std::optional<double> parse(std::string_view text) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// One-off formatting and parsing in the process time zone.
std::string formatDate(double date, std::string_view pattern);
std::string formatNow(std::string_view pattern);
std::optional<double> parseDate(std::string_view text, std::string_view pattern);

}  // namespace pf
