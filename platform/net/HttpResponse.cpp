/*
 * Finds reply header fields by scanning them in order, and decodes the body by the Content-Type
 * found that way.
 */
#include "platform/net/HttpResponse.h"

#include <strings.h>

#include "platform/net/TextEncoding.h"

namespace pf {
namespace {
bool sameName(std::string_view a, std::string_view b) {
  // Sizes are compared first, since strncasecmp over 7 characters alone would let "Content" match
  // "Content-Type".
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}
}  // namespace

void HttpHeaders::add(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }

std::string HttpHeaders::value(std::string_view name) const {
  for (const auto& [n, v] : fields_) {
    if (sameName(n, name)) return v;
  }
  // An absent field and one with an empty value look alike here; has() tells them apart.
  return {};
}

std::vector<std::string> HttpHeaders::values(std::string_view name) const {
  std::vector<std::string> out;
  for (const auto& [n, v] : fields_) {
    if (sameName(n, name)) out.push_back(v);
  }
  return out;
}

bool HttpHeaders::has(std::string_view name) const {
  for (const auto& field : fields_) {
    if (sameName(field.first, name)) return true;
  }
  return false;
}

std::optional<std::string> HttpResponse::text(bool forceUtf8) const {
  return decodeReplyText(body, contentType(), forceUtf8);
}

}  // namespace pf
