#pragma once

#include <cstdint>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>

namespace pf {

// The application's user defaults: a persistent dictionary from texts to
// property-list values (texts, numbers, flags, data, dates, lists and
// dictionaries), kept as a JSON file. Data and dates use the JSON forms of
// pf::plist (PropertyList.h), so an archived record stored as data and read
// back gives the same bytes.
//
// Every change is written through to disk at once (atomically), so a value
// set is on disk even if the process ends right after. A file that is not a
// JSON dictionary is reported in a log line, copied to "<file>.corrupt" and
// replaced by an empty store. A file that cannot be read at all (too many
// open files, an I/O error) is left as it is: the store starts empty and
// writes nothing to disk, trying the file again at each change, until it
// reads; then the changes made meanwhile go on top of what it holds. All
// operations may be called from any thread.
class UserDefaults {
 public:
  // The store of the current home: Library/Preferences/juyue.json. When the
  // home folder changes (each test gets a fresh one) the next call loads the
  // new home's file, so call it at each use rather than keeping the reference.
  static UserDefaults& standard();

  // A store on its own file, loaded at once.
  explicit UserDefaults(std::string path);
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;

  std::string path() const;

  // The value under `key`; null when there is none.
  nlohmann::json object(const std::string& key) const;
  bool contains(const std::string& key) const;
  // A text stored under the key (nothing for other kinds).
  std::optional<std::string> string(const std::string& key) const;
  // Flags as the platform read them: a flag itself, a number other than 0,
  // a text starting (after blanks, signs and zeros) with Y, y, T, t or a digit
  // 1-9; false when absent or anything else.
  bool boolValue(const std::string& key) const;
  // Numbers (a flag is 0 or 1, a text its leading number); 0 when absent.
  int64_t integer(const std::string& key) const;
  double number(const std::string& key) const;
  // The bytes of a data value; nothing for other kinds.
  std::optional<std::string> data(const std::string& key) const;
  // Seconds since 1970 of a date value; nothing for other kinds.
  std::optional<double> date(const std::string& key) const;
  // A copy of the whole store.
  nlohmann::json dictionaryRepresentation() const;

  // Each setter stores the value and writes the store to disk before it
  // returns; false when the disk write failed (the value stays set for the
  // rest of the run). A null value removes the key.
  bool set(const std::string& key, nlohmann::json value);
  bool setString(const std::string& key, std::string_view value);
  bool setBool(const std::string& key, bool value);
  bool setInteger(const std::string& key, int64_t value);
  bool setNumber(const std::string& key, double value);
  bool setData(const std::string& key, std::string_view bytes);
  bool setDate(const std::string& key, double secondsSince1970);
  bool remove(const std::string& key);
  // Every key of the dictionary `values` stored (a null value removes its
  // key) in one write: the file on disk holds all of them or none, so
  // values that only mean something together never land apart.
  bool setValues(const nlohmann::json& values);

  // Loads the file again, dropping the values in memory.
  void reload();

 private:
  UserDefaults() = default;
  // Reads the file into `values_`; false when it cannot be read.
  bool loadLocked();
  bool writeThrough(const nlohmann::json& changes);

  mutable std::shared_mutex mutex_;  // guards path_ and values_
  std::mutex writeMutex_;            // keeps disk writes in the order of the changes
  std::string path_;
  nlohmann::json values_ = nlohmann::json::object();
  // Set while the file could not be read; then `unsaved_` holds the changes
  // made since (null: removed).
  bool unreadable_ = false;
  nlohmann::json unsaved_ = nlohmann::json::object();
};

}  // namespace pf
