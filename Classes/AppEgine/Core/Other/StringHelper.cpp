/*
 * Formats numbers, times and raw texts for display and keeps the configuration dictionary. Amounts
 * go through a table of rungs tried from the largest threshold down, and the caller supplies the
 * format for what no rung takes. The session and weekday functions read the device clock as
 * formatted text and cut the parts out by position. Configuration values and the screen height sit
 * in one process-wide cache behind a single mutex; the configuration is loaded on first use, and a
 * change goes to the cache and then to the writable file.
 */
#include "Classes/AppEgine/Core/Other/StringHelper.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>

#include "Classes/AppEgine/Core/Other/TextTrim.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateTime.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/LeadingNumber.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextLayout.h"

using Json = nlohmann::json;

namespace {

// `snprintf` reports the full length even when the text is cut, so a text of 64 bytes or more is
// formatted again into a string of the right size. That string has one extra byte for the
// terminating zero, which the last `resize` drops. A formatting error gives an empty text.
std::string printed(const char* format, double value) {
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, format, value);
  if (n < 0) return "";
  if (static_cast<size_t>(n) < sizeof buf) return buf;
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), format, value);
  out.resize(static_cast<size_t>(n));
  return out;
}

struct Rung {
  float threshold;  // taken when x / threshold > 1
  const char* format;
  float divisor;
};

// Walks the rungs from the top; the quotient is made in single precision.
template <size_t N>
std::optional<std::string> climb(float x, const Rung (&rungs)[N]) {
  // The first match wins, so a table must run from the largest threshold to the smallest. 12345
  // fails 10^10, 10^8 and 10^6, then gives 1.2345 against 10^4 and prints as 1.23万. NaN matches no
  // rung.
  for (const Rung& rung : rungs) {
    if (x / rung.threshold > 1.0f) return printed(rung.format, static_cast<double>(x / rung.divisor));
  }
  return std::nullopt;
}

constexpr float k1e10 = 1e10f;
constexpr float k1e8 = 1e8f;
constexpr float k1e6 = 1e6f;
constexpr float k1e4 = 1e4f;

// The four rungs most ladders share: 亿 above 10^10 and 10^8, 万 above 10^6
// and 10^4.
constexpr Rung kUnitRungs[] = {
    {k1e10, "%.1f亿", k1e8},
    {k1e8, "%.2f亿", k1e8},
    {k1e6, "%.0f万", k1e4},
    {k1e4, "%.2f万", k1e4},
};

std::string unitLadder(float x, const char* last) {
  if (auto text = climb(x, kUnitRungs)) return *text;
  return printed(last, x);
}

// ---- caches -------------------------------------------------------------

std::mutex& cacheMutex() {
  static std::mutex m;
  return m;
}
// State kept for the whole process. Read and write it only with `cacheMutex` held; `screenHeight`
// is 0 until a positive height has been read.
struct Caches {
  bool configurationLoaded = false;
  Json configuration = Json::object();
  int screenHeight = 0;
};
Caches& caches() {
  static Caches c;
  return c;
}

const char* const kConfigurationFile = "configuration.plist";

// The writable copy when a run has written one, else the bundle's file.
void loadConfigurationLocked() {
  // The caller holds `cacheMutex`. Taking it again here would lock a non-recursive mutex twice on
  // one thread.
  Caches& c = caches();
  if (c.configurationLoaded) return;
  std::string writable = StringHelper::writableConfigurationPath();
  auto result = pf::plist::read(writable);
  // A copy that can be read but is not a dictionary counts as no copy. The two files are not
  // merged: one source supplies all the keys.
  if (result.status != pf::plist::ReadStatus::kOk || !result.value.is_object()) {
    result = pf::plist::read(pf::Folders::bundlePath(kConfigurationFile));
  }
  c.configuration =
      result.status == pf::plist::ReadStatus::kOk && result.value.is_object() ? result.value : Json::object();
  // Set even when both files failed and the dictionary is empty, so the files are not tried again
  // until `resetCaches`.
  c.configurationLoaded = true;
}

bool asciiEqualIgnoringCase(char a, char b) {
  auto lower = [](char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch; };
  return lower(a) == lower(b);
}

size_t findIgnoringCase(std::string_view text, std::string_view part, size_t from) {
  if (part.empty() || part.size() > text.size()) return std::string_view::npos;
  for (size_t i = from; i + part.size() <= text.size(); ++i) {
    size_t j = 0;
    while (j < part.size() && asciiEqualIgnoringCase(text[i + j], part[j])) ++j;
    if (j == part.size()) return i;
  }
  return std::string_view::npos;
}

std::string removeAll(std::string text, std::string_view part) {
  // With an empty part `find` would hit at `pos` again and again, and the loop would not advance.
  if (part.empty()) return text;
  std::string out;
  size_t pos = 0;
  for (size_t hit; (hit = text.find(part, pos)) != std::string::npos; pos = hit + part.size()) {
    out.append(text, pos, hit - pos);
  }
  out.append(text, pos);
  return out;
}

// `nowParts` cuts by position, so a change here moves its offsets. In " 06-12  14:00:00" the hour
// starts at character 8 and the minute at 11. The leading blank also separates the date from the
// word that `fomratTime` puts before it.
const char* const kNowPattern = " MM-dd  HH:mm:ss";

struct NowParts {
  std::string text;
  int hour;
  int minute;
};

NowParts nowParts() {
  NowParts parts;
  parts.text = pf::formatNow(kNowPattern);
  parts.hour = pf::leadingInteger<int>(pf::text::substr(parts.text, 8, 2));
  parts.minute = pf::leadingInteger<int>(pf::text::substr(parts.text, 11, 2));
  return parts;
}

bool inCallAuction(const NowParts& now) { return now.hour == 9 && now.minute >= 25 && now.minute <= 30; }

}  // namespace

// ---- short forms of amounts ------------------------------------------------

std::string StringHelper::formatFloatToShortStr(float x) {
  static constexpr Rung rungs[] = {
      {k1e10, "%.1f亿", k1e8}, {k1e8, "%.2f亿", k1e8},  {k1e6, "%.0f万", k1e4},
      {k1e4, "%.2f万", k1e4},  {1000.0f, "%.0f", 1.0f}, {100.0f, "%.1f", 1.0f},
  };
  if (auto text = climb(x, rungs)) return *text;
  return printed("%.2f", x);
}

std::string StringHelper::formatFloatToShortWithoutStr(float x) {
  static constexpr Rung rungs[] = {
      {k1e10, "%.1f", k1e8}, {k1e8, "%.2f", k1e8},    {k1e6, "%.0f", k1e4},
      {k1e4, "%.2f", k1e4},  {1000.0f, "%.0f", 1.0f}, {100.0f, "%.1f", 1.0f},
  };
  if (auto text = climb(x, rungs)) return *text;
  return printed("%.2f", x);
}

std::string StringHelper::formatIntToShortStr(float x) { return unitLadder(x, "%.f"); }
std::string StringHelper::formatFloattoSub_two(float x) { return unitLadder(x, "%.2f"); }
std::string StringHelper::formatFloattoSub_three(float x) { return unitLadder(x, "%.3f"); }
std::string StringHelper::formatFloatToShortStrSub2(float x) { return x == 0 ? "--" : unitLadder(x, "%.2f"); }
std::string StringHelper::formatFloatToShortStrSub3(float x) { return x == 0 ? "--" : unitLadder(x, "%.3f"); }
std::string StringHelper::formatFloatToShortStrSub4(float x) { return x == 0 ? "--" : unitLadder(x, "%.4f"); }

std::string StringHelper::formatFloatToShortStrGet_int(float x) {
  // Unlike `kUnitRungs`, two decimals on each rung: 1234567 gives 123.46万 here and 123万 there.
  static constexpr Rung rungs[] = {
      {k1e10, "%.2f亿", k1e8},
      {k1e8, "%.2f亿", k1e8},
      {k1e6, "%.2f万", k1e4},
      {k1e4, "%.2f万", k1e4},
  };
  if (auto text = climb(x, rungs)) return *text;
  // Cut toward zero; amounts beyond 32 bits saturate rather than wrap.
  double cut = std::trunc(static_cast<double>(x));
  int32_t whole = 0;
  // NaN and the limits are sorted out before the cast, because converting a double outside the
  // range of int32_t is undefined. -5e12 ends as -2147483648.
  if (std::isnan(cut)) {
    whole = 0;
  } else if (cut <= std::numeric_limits<int32_t>::min()) {
    whole = std::numeric_limits<int32_t>::min();
  } else if (cut >= std::numeric_limits<int32_t>::max()) {
    whole = std::numeric_limits<int32_t>::max();
  } else {
    whole = static_cast<int32_t>(cut);
  }
  return std::to_string(whole);
}

std::string StringHelper::formatFloatToShortStr1(float x) {
  if (x == 0) return "--";
  static constexpr Rung rungs[] = {
      {k1e10, "%.2f亿", k1e8},
      {k1e8, "%.2f亿", k1e8},
      {k1e6, "%.2f万", k1e4},
      {k1e4, "%.2f万", k1e4},
  };
  if (auto text = climb(x, rungs)) return *text;
  // A number object's own text of a float: up to seven significant digits,
  // no trailing zeros (1/3 reads 0.3333333, not the round-trip 0.33333334).
  return printed("%.7g", static_cast<double>(x));
}

std::string StringHelper::flowFormatFloatToShortStr(float x) {
  // The amount comes in 万, so dividing by 10^4 gives 亿: 25000 becomes 2.50亿. Above 10^6, which is
  // 100亿, the decimals go.
  float q = x / k1e4;
  if (x > 0) {
    if (x / k1e6 > 1.0f) return printed("%.0f亿", q);
    if (q > 1.0f) return printed("%.2f亿", q);
    return printed("%.2f万", x);
  }
  // Zero and negative amounts get here. The comparisons are mirrored because a test for more than
  // 1 would never accept a negative quotient.
  if (x / k1e6 < -1.0f) return printed("%.0f亿", q);
  if (q < -1.0f) return printed("%.2f亿", q);
  return printed("%.2f万", x);
}

// ---- fixed decimals --------------------------------------------------------

std::string StringHelper::formatFloat(float x) { return printed("%.2f", x); }
std::string StringHelper::format3DigitFloat(float x) { return printed("%.3f", x); }
std::string StringHelper::formatIntToShortStrWithoutChange(float x) { return printed("%.f", x); }
std::string StringHelper::format3DigitFloatBuy1(float x, bool twoDigits) {
  if (x == 0) return "--";
  return printed(twoDigits ? "%.2f" : "%.3f", x);
}

// ---- times and dates -------------------------------------------------------

std::optional<std::string> StringHelper::fomratTimeFromStr(std::string_view text) {
  if (pf::text::length(text) < 8) return std::nullopt;
  return pf::text::substr(text, 0, 4) + "/" + pf::text::substr(text, 4, 2) + "/" + pf::text::substr(text, 6, 2);
}

std::string StringHelper::formatTitleStr(std::string_view text) {
  if (pf::text::length(text) <= 30) return std::string(text);
  return pf::text::substr(text, 0, 30) + "...";
}

std::string StringHelper::fomratTime(std::string_view quoteTime) {
  NowParts now = nowParts();
  pf::log(pf::format("locationString:%s  length is %d  hour1 is %d  minute1 is %d", now.text.c_str(),
                     static_cast<int>(pf::text::length(now.text)), now.hour, now.minute));
  // The auction word comes from the device clock and wins over the quote time, which has not even
  // been checked for its length yet. The result then shows the current time, not the quote's.
  if (inCallAuction(now)) return "集合竞价" + now.text;
  if (pf::text::length(quoteTime) < 14) return std::string(quoteTime);
  auto part = [&](size_t from) { return pf::text::substr(quoteTime, from, 2); };
  std::string month = part(4), day = part(6), hour = part(8), minute = part(10), second = part(12);
  // Hour and minute read as one number: 09:29 is 929, 13:00 is 1300. Seconds play no part, so
  // 11:30:59 and 15:00:59 still count as trading.
  int t = pf::leadingInteger<int>(hour + minute);
  std::string word = "交易中";
  if (t >= 1131 && t <= 1299) word = "午间休市";
  if (t < 930 || t > 1500) word = "已收盘";
  return word + " " + month + "-" + day + "  " + hour + ":" + minute + ":" + second;
}

std::string StringHelper::formatIntToMinute(int32_t seconds) {
  int32_t minutes = seconds / 60;
  int32_t rest = seconds % 60;
  std::string m = seconds >= 600 ? std::to_string(minutes) : "0" + std::to_string(minutes);
  std::string s = rest > 9 ? std::to_string(rest) : "0" + std::to_string(rest);
  return m + ":" + s;
}

std::string StringHelper::timeFormatted(int32_t seconds) { return pf::format("%02d:%02d", seconds / 60, seconds % 60); }

std::string StringHelper::timeDescFromNow(std::string_view text) {
  int64_t s = 0;
  // A text that does not parse leaves `s` at 0 and so reads as just now, as does a time in the
  // future.
  if (auto date = pf::parseDate(text, "yyyy-MM-dd HH:mm:ss")) {
    s = static_cast<int64_t>(std::trunc(pf::now() - *date));
  }
  if (s <= 9) return "刚刚";
  if (s < 60) return pf::format("%d秒前", static_cast<int>(s));
  if (s < 3600) return pf::format("%d分钟前", static_cast<int>(s / 60));
  if (s < 86400) return pf::format("%d小时前", static_cast<int>(s / 3600));
  return std::string(text);
}

bool StringHelper::is930() { return inCallAuction(nowParts()); }

int StringHelper::getCurrenWeek() {
  std::string today = pf::formatNow("yyyy:MM:dd:HH:mm:ss");
  pf::log("curDateStr=" + today);
  int y = pf::leadingInteger<int>(today.substr(0, 4));
  int m = pf::leadingInteger<int>(today.substr(5, 2));
  int d = pf::leadingInteger<int>(today.substr(8, 2));
  // Zeller's congruence, January and February counted as months 13 and 14
  // of the year before.
  if (m == 1 || m == 2) {
    y -= 1;
    m += 12;
  }
  // 2 March 2015 gives c = 20 and k = 15, so the sum is 15 + 3 + 5 - 40 + 10 + 2 - 1 = -6. The
  // remainder stays negative, and adding 7 makes it 1, Monday. The final -1 puts Sunday at 0.
  int c = y / 100;
  int k = y % 100;
  int w = k + k / 4 + c / 4 - 2 * c + (13 * (m + 1)) / 5 + d - 1;
  w %= 7;
  if (w < 0) w += 7;
  return w;
}

// ---- texts -----------------------------------------------------------------

bool StringHelper::isEmpty(std::string_view text) { return TextTrim::isBlank(text); }

std::string StringHelper::stringFromArray(const Json& array, std::string_view splitTag) {
  std::string out;
  if (!array.is_array()) return out;
  for (const auto& element : array) {
    if (!element.is_string()) continue;
    // Tests what has been written so far, not the index: ["", "a"] gives a, while ["a", "", "b"]
    // with "|" gives a||b.
    if (!out.empty()) out += splitTag;
    out += element.get_ref<const std::string&>();
  }
  return out;
}

std::string StringHelper::combinewithSign(std::string_view sign, const std::vector<std::string>& strings) {
  std::string out;
  for (size_t i = 0; i < strings.size(); ++i) {
    if (i > 0) out += sign;
    out += strings[i];
  }
  return out;
}

std::string StringHelper::replaceStr(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  if (from.empty()) return std::string(text);
  size_t pos = 0;
  // The search goes on behind each hit in the source, so a `to` that contains `from` is not
  // replaced again.
  for (size_t hit; (hit = text.find(from, pos)) != std::string_view::npos; pos = hit + from.size()) {
    out.append(text.substr(pos, hit - pos));
    out.append(to);
  }
  out.append(text.substr(pos));
  return out;
}

std::optional<std::string> StringHelper::subStringfirst(std::string_view source, std::string_view tag,
                                                        std::string_view endTag, std::string* preStr,
                                                        std::string* afterStr) {
  if (tag.empty()) return std::nullopt;
  size_t start = source.find(tag);
  if (start == std::string_view::npos) return std::nullopt;
  // Starts at the start tag's first character, not behind it, so the end tag may overlap the start
  // tag. In "x  y" with a blank for both tags, one blank is start and end at once.
  size_t end = findIgnoringCase(source, endTag, start);
  if (end == std::string_view::npos) return std::nullopt;
  size_t stop = end + endTag.size();
  std::string piece(source.substr(start, stop - start));
  if (!isEmpty(piece)) {
    if (preStr) *preStr = std::string(source.substr(0, start));
    if (afterStr) *afterStr = std::string(source.substr(stop));
  }
  return piece;
}

namespace {

// Every tag met while walking the original text is removed wherever it
// occurs in the working text; a "<" without a later ">" removes nothing.
std::string removeTags(std::string_view html) {
  std::string working(html);
  size_t pos = 0;
  while (true) {
    // Positions refer to the untouched `html`, so removals from `working` do not disturb the walk.
    // A tag that occurs twice is gone after its first visit, and the second removal finds nothing.
    size_t open = html.find('<', pos);
    if (open == std::string_view::npos) break;
    size_t close = html.find('>', open);
    std::string tag(html.substr(open, close == std::string_view::npos ? std::string_view::npos : close - open));
    working = removeAll(std::move(working), tag + ">");
    if (close == std::string_view::npos) break;
    pos = close;
  }
  return working;
}

}  // namespace

std::string StringHelper::flattenHTML(std::string_view html, bool trimWhiteSpace) {
  // The entity is replaced before the trim, so one at either end is trimmed like a blank.
  std::string working = replaceStr(removeTags(html), "&nbsp;", " ");
  if (trimWhiteSpace) working = TextTrim::trim(working);
  return working;
}

std::string StringHelper::flattenHTMLTrimWhiteSpaceAndFont(std::string_view html, bool /*trimWhiteSpace*/,
                                                           int fontSize) {
  if (TextTrim::isBlank(html)) return std::string(html);
  pf::Font font = pf::Font::systemFont(static_cast<float>(fontSize));
  // Measures the text with its tags still in it. A long link address alone can pass the width
  // test; the length check below then keeps a short flattened text unbroken.
  double width = pf::measureText(html, font).width;
  pf::log(pf::format("~~~~~~~hw = %f~~~~~~~", width));
  std::string working = removeTags(html);
  constexpr double kLineWidth = 290;
  if (width > kLineWidth) {
    double charWidth = pf::measureText("和", font).width;
    if (charWidth > 0) {
      auto n = static_cast<size_t>(kLineWidth / charWidth);
      if (n <= pf::text::length(working)) {
        // `n` counts characters but `insert` wants bytes. The size of the first `n` characters is
        // the byte offset, so no UTF-8 character is split.
        size_t at = pf::text::substr(working, 0, n).size();
        working.insert(at, "\r\n");
      }
    }
  }
  return replaceStr(working, "&nbsp;", " ");
}

// ---- application, device and configuration -----------------------------------

std::string StringHelper::writableConfigurationPath() { return pf::Folders::library() + "/" + kConfigurationFile; }

Json StringHelper::configuration(const std::string& key) {
  std::lock_guard lock(cacheMutex());
  loadConfigurationLocked();
  const Json& dict = caches().configuration;
  auto it = dict.find(key);
  return it == dict.end() ? Json() : *it;
}

Json StringHelper::userinfouration(const std::string& key) { return configuration(key); }

bool StringHelper::configurationToValue(const std::string& key, const Json& value) {
  std::lock_guard lock(cacheMutex());
  try {
    loadConfigurationLocked();
    Json& dict = caches().configuration;
    if (value.is_null()) {
      dict.erase(key);  // a property list cannot hold null
    } else {
      dict[key] = value;
    }
    // The cache already holds the new value, so this run reads it even if the write fails. The
    // whole dictionary is written because a later run takes the copy in place of the bundle's
    // file, not on top of it.
    return pf::plist::write(writableConfigurationPath(), dict);
  } catch (const std::exception& e) {
    pf::log(std::string("[ERROR]保存配置出现异常:") + e.what());
    return false;
  }
}

bool StringHelper::userinfourationToValue(const std::string& key, const Json& value) {
  return configurationToValue(key, value);
}

std::string StringHelper::version() {
  auto info = pf::plist::read(pf::Folders::bundlePath("Info.plist"));
  if (info.status != pf::plist::ReadStatus::kOk || !info.value.is_object()) return "";
  auto it = info.value.find("CFBundleShortVersionString");
  return it != info.value.end() && it->is_string() ? it->get<std::string>() : "";
}

std::string StringHelper::versionDescription() { return " V" + version(); }

bool StringHelper::is4Inch() {
  std::lock_guard lock(cacheMutex());
  Caches& c = caches();
  // Only a positive height is kept, so a height of 0 is asked for again next time. Once kept, a
  // later change of the screen is not seen.
  if (c.screenHeight <= 0) {
    int height = static_cast<int>(pf::Device::screenSize().height);
    if (height > 0) c.screenHeight = height;
  }
  return c.screenHeight > 480;
}

std::string StringHelper::getCurrentMAC() { return pf::Device::vendorIdentifier(); }

void StringHelper::resetCaches() {
  std::lock_guard lock(cacheMutex());
  caches() = Caches{};
}
