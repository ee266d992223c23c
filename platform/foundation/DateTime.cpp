/*
 * Converts between seconds since 1970 and local calendar fields or text, using ICU. Local results
 * start from the TZ variable: its current value is the key under which a process-wide zone
 * prototype, a calendar per thread and a small set of formatters per thread are kept, so a changed
 * TZ takes effect at the next call without a reset. A DateFormatter built directly differs: it
 * takes the zone once, at construction, and keeps it until setTimeZone(). ICU counts in
 * milliseconds, so dates are multiplied by 1000 on the way in and divided on the way out.
 */
#include "platform/foundation/DateTime.h"

#include <unicode/dtfmtsym.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/parsepos.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Text.h"

namespace pf {
namespace {

icu::UnicodeString ustr(std::string_view s) {
  std::u16string units = text::toUtf16(s);
  return icu::UnicodeString(units.data(), static_cast<int32_t>(units.size()));
}

std::string utf8(const icu::UnicodeString& s) {
  return text::fromUtf16(
      std::u16string_view(reinterpret_cast<const char16_t*>(s.getBuffer()), static_cast<size_t>(s.length())));
}

// createTimeZone() answers an unknown identifier with the zone Etc/Unknown, not with null, so
// callers must test for it by ID.
bool isUnknown(const icu::TimeZone& tz) {
  icu::UnicodeString id;
  tz.getID(id);
  return id == icu::UnicodeString(u"Etc/Unknown");
}

// The TZ variable as the cache key of everything that depends on it.
std::string tzKey() {
  const char* env = std::getenv("TZ");
  // The leading '=' keeps a variable whose text is "unset" apart from one that is not set, and an
  // empty value apart from both.
  return env ? std::string("=") + env : std::string("unset");
}

std::unique_ptr<icu::TimeZone> resolveTimeZone(const std::string& key) {
  if (key != "unset") {
    // Drops the '=' that tzKey() put in front. ":/usr/share/zoneinfo/Asia/Shanghai" then loses its
    // colon and the path up to and including "zoneinfo/" (9 characters), leaving "Asia/Shanghai".
    std::string name = key.substr(1);
    if (!name.empty() && name[0] == ':') name.erase(0, 1);
    // A path into the zone database names the zone after "zoneinfo/".
    if (auto at = name.find("zoneinfo/"); at != std::string::npos) name = name.substr(at + 9);
    if (!name.empty()) {
      std::unique_ptr<icu::TimeZone> tz(icu::TimeZone::createTimeZone(ustr(name)));
      if (tz && !isUnknown(*tz)) return tz;
    }
  } else {
    std::unique_ptr<icu::TimeZone> tz(icu::TimeZone::detectHostTimeZone());
    if (tz && !isUnknown(*tz)) return tz;
  }
  // A zone ICU does not know (a POSIX rule text, say): keep the C library's
  // present offset, which is right for zones without daylight saving.
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return std::make_unique<icu::SimpleTimeZone>(static_cast<int32_t>(local.tm_gmtoff * 1000), u"Local");
}

std::unique_ptr<icu::TimeZone> processTimeZone() {
  static std::mutex mutex;
  static std::string cachedKey;
  static std::unique_ptr<icu::TimeZone> prototype;
  std::string key = tzKey();
  std::lock_guard lock(mutex);
  if (!prototype || key != cachedKey) {
    prototype = resolveTimeZone(key);
    cachedKey = key;
  }
  // A clone, made while the lock is held, because callers hand the zone over to ICU objects that
  // will own and delete it.
  return std::unique_ptr<icu::TimeZone>(prototype->clone());
}

// One Gregorian calendar per thread, remade when the process time zone changes.
icu::Calendar* localCalendar() {
  thread_local std::string key;
  thread_local std::unique_ptr<icu::Calendar> calendar;
  std::string now = tzKey();
  if (!calendar || now != key) {
    UErrorCode status = U_ZERO_ERROR;
    auto made = std::make_unique<icu::GregorianCalendar>(processTimeZone().release(), icu::Locale::getRoot(), status);
    if (U_FAILURE(status)) return nullptr;
    calendar = std::move(made);
    key = now;
  }
  return calendar.get();
}

}  // namespace

std::string timeZoneName() {
  icu::UnicodeString id;
  processTimeZone()->getID(id);
  return utf8(id);
}

DateComponents localComponents(double date) {
  DateComponents c;
  icu::Calendar* cal = localCalendar();
  if (!cal || !std::isfinite(date)) return c;
  UErrorCode status = U_ZERO_ERROR;
  cal->setTime(date * 1000.0, status);
  // The extended year has no era: 1 BC is year 0, so the numbers run on without a break. ICU
  // counts months from 0, hence the + 1 below.
  c.year = cal->get(UCAL_EXTENDED_YEAR, status);
  c.month = cal->get(UCAL_MONTH, status) + 1;
  c.day = cal->get(UCAL_DATE, status);
  c.hour = cal->get(UCAL_HOUR_OF_DAY, status);
  c.minute = cal->get(UCAL_MINUTE, status);
  c.second = cal->get(UCAL_SECOND, status);
  c.millisecond = cal->get(UCAL_MILLISECOND, status);
  c.weekday = cal->get(UCAL_DAY_OF_WEEK, status);
  // ICU calls do nothing once status holds a failure, so one check after the last get() covers
  // them all.
  if (U_FAILURE(status)) return DateComponents{};
  return c;
}

DateComponents localNow() { return localComponents(pf::now()); }

std::optional<double> dateFromLocalComponents(const DateComponents& c) {
  icu::Calendar* cal = localCalendar();
  if (!cal) return std::nullopt;
  // The calendar is shared with localComponents() on this thread; without clear(), fields from an
  // earlier date could take part in the result.
  cal->clear();
  // Leniency makes the roll-over work: month 15 of 2014 is set as 14, which ICU carries to March
  // 2015.
  cal->setLenient(true);
  cal->set(UCAL_EXTENDED_YEAR, c.year);
  cal->set(UCAL_MONTH, c.month - 1);
  cal->set(UCAL_DATE, c.day);
  cal->set(UCAL_HOUR_OF_DAY, c.hour);
  cal->set(UCAL_MINUTE, c.minute);
  cal->set(UCAL_SECOND, c.second);
  cal->set(UCAL_MILLISECOND, c.millisecond);
  UErrorCode status = U_ZERO_ERROR;
  UDate ms = cal->getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  return ms / 1000.0;
}

struct DateFormatter::Impl {
  mutable std::mutex mutex;  // ICU formatters keep a working calendar
  std::unique_ptr<icu::SimpleDateFormat> format;
};

DateFormatter::DateFormatter(std::string_view pattern, std::string_view locale) : impl_(std::make_unique<Impl>()) {
  UErrorCode status = U_ZERO_ERROR;
  auto fmt = std::make_unique<icu::SimpleDateFormat>(ustr(pattern), icu::Locale(std::string(locale).c_str()), status);
  if (U_FAILURE(status)) return;  // formats "" and parses nothing
  fmt->adoptTimeZone(processTimeZone().release());
  // Strict fields: 2015-02-30 is refused rather than read as 2 March.
  fmt->setLenient(false);
  impl_->format = std::move(fmt);
}

DateFormatter::~DateFormatter() = default;
DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;

bool DateFormatter::setTimeZone(std::string_view identifier) {
  std::unique_ptr<icu::TimeZone> tz(icu::TimeZone::createTimeZone(ustr(identifier)));
  if (!tz || isUnknown(*tz)) return false;
  if (!impl_) return false;
  std::lock_guard lock(impl_->mutex);
  if (!impl_->format) return false;
  impl_->format->adoptTimeZone(tz.release());
  return true;
}

void DateFormatter::setAmPmSymbols(std::string_view am, std::string_view pm) {
  if (!impl_) return;
  std::lock_guard lock(impl_->mutex);
  if (!impl_->format) return;
  auto symbols = std::make_unique<icu::DateFormatSymbols>(*impl_->format->getDateFormatSymbols());
  icu::UnicodeString strings[2] = {ustr(am), ustr(pm)};
  symbols->setAmPmStrings(strings, 2);
  impl_->format->adoptDateFormatSymbols(symbols.release());
}

std::string DateFormatter::format(double date) const {
  // impl_ is null after the formatter has been moved from; a null format means the constructor
  // failed. Both give empty text, as do NaN and infinity.
  if (!impl_ || !std::isfinite(date)) return {};
  std::lock_guard lock(impl_->mutex);
  if (!impl_->format) return {};
  icu::UnicodeString out;
  impl_->format->format(date * 1000.0, out);
  return utf8(out);
}

std::optional<double> DateFormatter::parse(std::string_view text) const {
  if (!impl_) return std::nullopt;
  icu::UnicodeString in = ustr(text);
  std::lock_guard lock(impl_->mutex);
  if (!impl_->format) return std::nullopt;
  icu::ParsePosition pos(0);
  UDate ms = impl_->format->parse(in, pos);
  // A valid prefix is not enough: in "2015-03-02 10:00:00 extra" parsing stops at index 19, short
  // of the length, and gives no date.
  if (pos.getErrorIndex() >= 0 || pos.getIndex() != in.length()) return std::nullopt;
  return ms / 1000.0;
}

namespace {

// Formatters are costly to make; keep the recent ones of each thread, keyed
// by pattern and time zone.
const DateFormatter& cachedFormatter(std::string_view pattern) {
  // The map belongs to one thread and needs no lock. A returned reference holds only until this
  // thread's next call, which may clear the map, so callers use it at once.
  thread_local std::map<std::string, DateFormatter> cache;
  std::string key = tzKey() + '\n' + std::string(pattern);
  auto it = cache.find(key);
  if (it == cache.end()) {
    if (cache.size() >= 32) cache.clear();
    it = cache.emplace(key, DateFormatter(pattern)).first;
  }
  return it->second;
}

}  // namespace

std::string formatDate(double date, std::string_view pattern) { return cachedFormatter(pattern).format(date); }

std::string formatNow(std::string_view pattern) { return formatDate(pf::now(), pattern); }

std::optional<double> parseDate(std::string_view text, std::string_view pattern) {
  return cachedFormatter(pattern).parse(text);
}

}  // namespace pf
