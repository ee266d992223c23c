/*
 * Keeps a JSON dictionary in memory, answers typed reads from it and tries to put each change on
 * disk before the setter returns. Typed readers copy a value out through object() and convert the
 * copy; setters go through writeThrough(), which changes values_, turns the whole store into text
 * and writes it. writeMutex_ is taken before mutex_ wherever both are needed, and outside the
 * constructor loadLocked() counts on its caller holding them. While the file cannot be read,
 * changes gather in unsaved_ and are replayed once a load succeeds.
 */
#include "platform/foundation/UserDefaults.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/LeadingNumber.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace pf {

using nlohmann::json;

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Skips blanks, one sign and zeros, then judges the next character: "  007" stops at 7 and is
// true, "-0" runs out of text and is false, "NO" stops at N and is false.
bool textBool(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && isBlank(s[i])) ++i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  while (i < s.size() && s[i] == '0') ++i;
  if (i >= s.size()) return false;
  char c = s[i];
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

double textNumber(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

// Casting a double outside the int64_t range is undefined in C++, so NaN becomes 0 and the ends
// saturate: 1e300 gives the largest int64_t, while -3.9 is cast and truncates to -3.
int64_t clampToInteger(double d) {
  if (std::isnan(d)) return 0;
  if (d >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
  if (d <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(d);
}

std::string defaultsPath() { return files::join(files::join(Folders::library(), "Preferences"), "juyue.json"); }

}  // namespace

UserDefaults& UserDefaults::standard() {
  // Never destroyed: worker threads may still read defaults while the
  // process exits.
  static UserDefaults* instance = new UserDefaults();
  // Worked out afresh at each call, which is how a changed home folder is noticed; a new instance
  // has an empty path_, so the first call loads.
  std::string expected = defaultsPath();
  {
    std::shared_lock lock(instance->mutex_);
    if (instance->path_ == expected) return *instance;
  }
  std::lock_guard writing(instance->writeMutex_);
  std::unique_lock lock(instance->mutex_);
  // Checked again because another thread may have loaded the new home between the release of the
  // shared lock and this point.
  if (instance->path_ != expected) {
    instance->path_ = expected;
    instance->loadLocked();
  }
  return *instance;
}

UserDefaults::UserDefaults(std::string path) : path_(std::move(path)) { loadLocked(); }

std::string UserDefaults::path() const {
  std::shared_lock lock(mutex_);
  return path_;
}

bool UserDefaults::loadLocked() {
  // Emptied first, so a missing file, a failed read and a malformed file each leave an empty
  // store.
  values_ = json::object();
  unreadable_ = false;
  unsaved_ = json::object();
  if (!files::exists(path_)) return true;
  std::optional<std::string> text = files::read(path_);
  if (!text) {
    // A passing failure must not cost the stored keys: the file stays as
    // it is and nothing overwrites it until it reads again.
    int error = errno;
    unreadable_ = true;
    pf::log(
        pf::format("user defaults %s cannot be read (%s); keeping the file and writing nothing to it until it "
                   "can be read",
                   path_.c_str(), std::strerror(error)));
    return false;
  }
  std::string why;
  if (jsonNestingDepth(*text) > kMaxJsonDepth) {
    why = "nested too deep";
  } else {
    try {
      json parsed = json::parse(*text);
      if (parsed.is_object()) {
        values_ = std::move(parsed);
        return true;
      }
      why = "not a dictionary";
    } catch (const json::exception& e) {
      why = e.what();
    }
  }
  auto copy = plist::keepCorruptCopy(path_);
  std::string kept = copy ? "kept a copy as " + *copy : std::string("could not keep a copy");
  pf::log(
      pf::format("user defaults %s are unreadable (%s); %s; starting empty", path_.c_str(), why.c_str(), kept.c_str()));
  // A malformed file counts as read: true lets later writes replace it, unlike the false above,
  // which holds them back.
  return true;
}

void UserDefaults::reload() {
  std::lock_guard writing(writeMutex_);
  std::unique_lock lock(mutex_);
  loadLocked();
}

json UserDefaults::object(const std::string& key) const {
  std::shared_lock lock(mutex_);
  auto it = values_.find(key);
  // The copy is made before the lock goes, so callers convert a value of their own while other
  // threads write.
  return it == values_.end() ? json() : *it;
}

bool UserDefaults::contains(const std::string& key) const {
  std::shared_lock lock(mutex_);
  return values_.contains(key);
}

std::optional<std::string> UserDefaults::string(const std::string& key) const {
  json v = object(key);
  if (!v.is_string()) return std::nullopt;
  return v.get<std::string>();
}

bool UserDefaults::boolValue(const std::string& key) const {
  json v = object(key);
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>() != 0;
  if (v.is_string()) return textBool(v.get_ref<const std::string&>());
  return false;
}

int64_t UserDefaults::integer(const std::string& key) const {
  json v = object(key);
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  // Integers are taken before the double path, which would round large ones: 9007199254740993
  // would come back as 9007199254740992.
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_number()) return clampToInteger(v.get<double>());
  if (v.is_string()) return leadingInteger(v.get_ref<const std::string&>());
  return 0;
}

double UserDefaults::number(const std::string& key) const {
  json v = object(key);
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) return textNumber(v.get_ref<const std::string&>());
  return 0;
}

std::optional<std::string> UserDefaults::data(const std::string& key) const { return plist::dataBytes(object(key)); }

std::optional<double> UserDefaults::date(const std::string& key) const { return plist::dateSeconds(object(key)); }

json UserDefaults::dictionaryRepresentation() const {
  std::shared_lock lock(mutex_);
  return values_;
}

bool UserDefaults::writeThrough(const json& changes) {
  // Held until the file is written, so an older text cannot land on top of a newer one. mutex_ is
  // let go before the disk write, so readers do not wait for the disk.
  std::lock_guard writing(writeMutex_);
  std::string text;
  std::string path;
  {
    std::unique_lock lock(mutex_);
    auto apply = [](json& into, const std::string& k, const json& v) {
      if (v.is_null()) {
        into.erase(k);
      } else {
        into[k] = v;
      }
    };
    if (unreadable_) {
      // A null is stored here rather than applied, so that the removal can be replayed on the keys
      // the file turns out to hold.
      for (const auto& [k, v] : changes.items()) unsaved_[k] = v;
      // Moved out first because loadLocked() empties unsaved_.
      json held = std::move(unsaved_);
      if (!loadLocked()) {
        // Still unreadable: the changes live on in memory only.
        unsaved_ = std::move(held);
        // The failed load emptied values_, so all the held changes are applied again, not just the
        // new ones.
        for (const auto& [k, v] : unsaved_.items()) apply(values_, k, v);
        return false;
      }
      for (const auto& [k, v] : held.items()) apply(values_, k, v);
    } else {
      for (const auto& [k, v] : changes.items()) apply(values_, k, v);
    }
    // Texts that are not UTF-8 are stored with U+FFFD rather than failing
    // the whole file.
    text = values_.dump(2, ' ', false, json::error_handler_t::replace);
    path = path_;
  }
  if (files::atomicWrite(path, text)) return true;
  pf::log(pf::format("user defaults %s could not be written", path.c_str()));
  return false;
}

bool UserDefaults::set(const std::string& key, json value) { return writeThrough(json{{key, std::move(value)}}); }
bool UserDefaults::setString(const std::string& key, std::string_view value) {
  return set(key, json(std::string(value)));
}
bool UserDefaults::setBool(const std::string& key, bool value) { return set(key, json(value)); }
bool UserDefaults::setInteger(const std::string& key, int64_t value) { return set(key, json(value)); }
bool UserDefaults::setNumber(const std::string& key, double value) { return set(key, json(value)); }
bool UserDefaults::setData(const std::string& key, std::string_view bytes) { return set(key, plist::makeData(bytes)); }
bool UserDefaults::setDate(const std::string& key, double secondsSince1970) {
  return set(key, plist::makeDate(secondsSince1970));
}
bool UserDefaults::remove(const std::string& key) { return set(key, nullptr); }
bool UserDefaults::setValues(const json& values) {
  // Iterating a list would yield its indexes "0", "1" as keys, so anything but a dictionary is
  // refused before the store is touched.
  if (!values.is_object()) return false;
  return writeThrough(values);
}

}  // namespace pf
