/*
 * Splits a URL text by cutting known parts off its ends: the scheme at the front, then the
 * fragment and the query at the back, then the authority, so that what remains is the path. parse
 * takes the scheme from schemeOf and uses its length to find where the rest begins. Parts are
 * copied out as strings, so the result does not depend on the caller's text staying alive.
 */
#include "platform/ui/URLComponents.h"

#include <cctype>
#include <charconv>

namespace pf {

std::string URLComponents::schemeOf(std::string_view url) {
  size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return "";
  if (!std::isalpha(static_cast<unsigned char>(url[0]))) return "";
  for (size_t i = 1; i < colon; ++i) {
    char c = url[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return "";
  }
  return std::string(url.substr(0, colon));
}

std::optional<URLComponents> URLComponents::parse(std::string_view url) {
  URLComponents out;
  out.scheme = schemeOf(url);
  if (out.scheme.empty()) return std::nullopt;
  std::string_view rest = url.substr(out.scheme.size() + 1);
  // The fragment is cut before the query, because a question mark after the hash belongs to it:
  // "a:b#c?d" has the fragment "c?d" and no query.
  if (size_t hash = rest.find('#'); hash != std::string_view::npos) {
    out.fragment = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  if (size_t q = rest.find('?'); q != std::string_view::npos) {
    out.query = std::string(rest.substr(q + 1));
    rest = rest.substr(0, q);
  }
  if (rest.substr(0, 2) == "//") {
    rest = rest.substr(2);
    size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
    if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
      std::string_view info = authority.substr(0, at);
      authority = authority.substr(at + 1);
      if (size_t colon = info.find(':'); colon != std::string_view::npos) {
        out.user = std::string(info.substr(0, colon));
        out.password = std::string(info.substr(colon + 1));
      } else {
        out.user = std::string(info);
      }
    }
    // A port is digits after the last colon (an IPv6 host keeps its brackets).
    if (size_t colon = authority.rfind(':');
        colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
      std::string_view digits = authority.substr(colon + 1);
      int port = 0;
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
      // The whole tail has to parse as an int: "h:80" gives host "h" and port 80, while "h:" and
      // "h:8x" set no port and stay whole in the host.
      if (ec == std::errc() && end == digits.data() + digits.size() && !digits.empty()) {
        out.port = port;
        authority = authority.substr(0, colon);
      }
    }
    out.host = std::string(authority);
  }
  out.path = std::string(rest);
  return out;
}

}  // namespace pf
