#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

// Texts looked up by key in the bundle's string tables, so shown texts can
// be translated without touching the code. A table is the bundle file
// "<table>.strings" in the platform's text form, one entry a line:
//
//   /* a comment */
//   "key" = "value";
//
// with \" \\ \n \t escapes inside the quotes. A key without an entry, or a
// table that is missing or does not parse, answers the key itself.
namespace pf {

std::string localizedString(const std::string& key, const std::string& table = "Localizable");

namespace strings {

// The entries of a table text; nothing when it does not parse.
std::optional<std::map<std::string, std::string>> parse(std::string_view text);

// Tables are read once per run; tests that write a bundle table start over.
void clearCache();

}  // namespace strings
}  // namespace pf
