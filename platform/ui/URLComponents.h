#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pf {

// A URL split into its parts as written (no percent-decoding):
//   scheme ":" ["//" [user [":" password] "@"] host [":" port]] path ["?" query] ["#" fragment]
// The user part ends at the last "@" of the authority, so a host may carry
// escaped text of any kind. The scheme keeps its letter case (callers
// compare it as they need).
struct URLComponents {
  std::string scheme;
  std::optional<std::string> user;
  std::optional<std::string> password;
  std::string host;
  std::optional<int> port;
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  // Nothing for a text without a scheme.
  static std::optional<URLComponents> parse(std::string_view url);
  // The scheme of a URL text, or "".
  static std::string schemeOf(std::string_view url);
};

}  // namespace pf
