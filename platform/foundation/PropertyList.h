#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

// Property lists (XML) as JSON values, and the JSON form of the two
// property-list kinds JSON lacks, shared with the user defaults:
//
//   data  {"$data": "<Base64 of the bytes>"}
//   date  {"$date": <seconds since 1970-01-01 00:00:00 UTC>}
//
// Everything else maps directly: dict = object, array = array, string =
// string, integer = integer, real = floating number, true/false = boolean.
// A dictionary of one "$data" member holding Base64 text is data, one of a
// "$date" member holding a number a date. A property-list dictionary whose
// one key is "$data" or "$date" (or that with more "$" in front) reads as
// that key with one more "$" in front, and is written back as it was.
namespace pf::plist {

nlohmann::json makeData(std::string_view bytes);
bool isData(const nlohmann::json& value);
// The bytes of a data value; empty for anything else or bad Base64.
std::optional<std::string> dataBytes(const nlohmann::json& value);

nlohmann::json makeDate(double secondsSince1970);
bool isDate(const nlohmann::json& value);
std::optional<double> dateSeconds(const nlohmann::json& value);

std::string base64Encode(std::string_view bytes);
// Skips white space (property lists wrap their Base64); empty on bad input.
std::optional<std::string> base64Decode(std::string_view text);

struct ParseResult {
  nlohmann::json value;  // null unless ok
  std::string error;     // why the text is not a property list; "" when ok
  bool ok() const { return error.empty(); }
};

// Parses an XML property list. Binary property lists are not read.
ParseResult parse(std::string_view xml);
// The XML text of a value; null members of objects and null elements of
// arrays are left out (property lists cannot hold them). Control characters
// XML cannot hold (all but tab, line feed and carriage return) are written
// as U+FFFD, and a log line says how many.
std::string serialize(const nlohmann::json& value);

enum class ReadStatus { kOk, kMissing, kMalformed };
struct ReadResult {
  ReadStatus status = ReadStatus::kMissing;
  nlohmann::json value;  // null unless kOk
  std::string error;
};
// Reads the property list at `path`; reports, never throws.
ReadResult read(const std::string& path);

// Writes `value` to `path` atomically; false when the file cannot be written.
bool write(const std::string& path, const nlohmann::json& value);

// A dictionary kept in a file (a page store, a configuration): the file's
// dictionary, or an empty one when the file is missing. A file that is not
// a property-list dictionary is reported in a log line and copied aside
// (see keepCorruptCopy) before the empty dictionary is returned, so the
// caller's next write cannot destroy what was there.
nlohmann::json loadDictionary(const std::string& path);

// Copies an unreadable file to "<path>.corrupt" (or "<path>.corrupt.N" when
// that exists already); the path of the copy, or empty when the copy failed.
std::optional<std::string> keepCorruptCopy(const std::string& path);

}  // namespace pf::plist
