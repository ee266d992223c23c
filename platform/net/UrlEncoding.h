#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Percent-encoding of URL parts and form bodies, always over UTF-8 bytes.
namespace pf {

using FormFields = std::vector<std::pair<std::string, std::string>>;

// Escapes every byte except the unreserved A-Z a-z 0-9 - . _ ~ as %XX
// (upper-case hex). For query values and form fields: "a b&c" → "a%20b%26c".
std::string percentEncode(std::string_view text);

// Escapes what cannot stand in a path parameter's value (";name=value"):
// every byte but the unreserved ones, the sub-delimiters other than ';' and
// ':' '@'. Servlet containers compare a ";jsessionid=" value as raw text, so
// "a!b.1" stays as it is while "a;b/c?d#e%f g" becomes "a%3Bb%2Fc%3Fd%23e%25f%20g".
std::string pathParameterEncode(std::string_view text);

// Undoes %XX escapes; with plusAsSpace a '+' reads as a blank (form
// bodies). A '%' not followed by two hex digits stays as it is.
std::string percentDecode(std::string_view text, bool plusAsSpace = false);

// "k1=v1&k2=v2" with keys and values percent-encoded, in the given order.
std::string formUrlEncode(const FormFields& fields);

// Makes a URL text safe to send: escapes the bytes a URL may not carry
// (non-ASCII, controls, blank, " < > \ ^ ` { | }) and a '%' that does not
// start an escape, and leaves reserved characters and existing escapes
// alone, so an already escaped URL comes back unchanged.
std::string escapeUrl(std::string_view url);

}  // namespace pf
