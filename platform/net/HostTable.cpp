/*
 * Keeps a map from host names to local "address:port" targets and rewrites URLs through it. Text
 * entries pass through load(), which checks each one before set() stores it; rewrite() cuts the
 * host out of a URL and asks lookup() for a target. Names are lowered on every way in and out of
 * the map, and the mutex guards each access to it.
 */
#include "platform/net/HostTable.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/foundation/Log.h"

namespace pf {
namespace {

// The unsigned char parameter matters: std::tolower is undefined for negative values, which a
// plain char above 0x7F may have.
std::string lowerHost(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view trimHost(std::string_view text) {
  size_t b = text.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  size_t e = text.find_last_not_of(" \t");
  return text.substr(b, e - b + 1);
}

// "address:port" with a port of 1 to 65535 and an address of host-name
// characters.
bool isAddressAndPort(std::string_view value) {
  // The last colon splits the text, so "::1:80" gives the address "::1", which the character check
  // at the end refuses.
  size_t colon = value.rfind(':');
  if (colon == 0 || colon == std::string_view::npos || colon + 1 == value.size()) return false;
  std::string_view address = value.substr(0, colon);
  std::string_view port = value.substr(colon + 1);
  // At most five digits keeps `n` at or below 99999, so the sum cannot overflow an int before the
  // range check.
  if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); }))
    return false;
  int n = 0;
  for (char c : port) n = n * 10 + (c - '0');
  if (n < 1 || n > 65535) return false;
  return std::all_of(address.begin(), address.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '-' || c == '_'; });
}

// Leaves out ',', '=' and ':', the separators of the table's text form.
bool isHostName(std::string_view host) {
  return !host.empty() && std::all_of(host.begin(), host.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '-' || c == '_';
  });
}

}  // namespace

HostTable& HostTable::shared() {
  static HostTable* table = [] {
    auto* t = new HostTable();  // never destroyed: worker threads may look up late
    t->reloadFromEnvironment();
    return t;
  }();
  return *table;
}

// Adds to what is there, and a repeated host takes the later target. "a=h:1, ,b" stores a, passes
// over the blank entry, and logs b, which has no target, so the result is false.
bool HostTable::load(std::string_view spec) {
  bool ok = true;
  for (;;) {
    size_t comma = spec.find(',');
    std::string_view entry = trimHost(spec.substr(0, comma));
    if (!entry.empty()) {
      size_t eq = entry.find('=');
      std::string_view host = trimHost(entry.substr(0, eq));
      std::string_view target = eq == std::string_view::npos ? std::string_view{} : trimHost(entry.substr(eq + 1));
      if (isHostName(host) && isAddressAndPort(target)) {
        set(host, target);
      } else {
        log("JUYUE_HOSTS: ignoring \"" + std::string(entry) + "\" (expected host=address:port)");
        ok = false;
      }
    }
    if (comma == std::string_view::npos) break;
    spec.remove_prefix(comma + 1);
  }
  return ok;
}

// When the variable is not set, the table is left empty.
void HostTable::reloadFromEnvironment() {
  clear();
  if (const char* spec = std::getenv("JUYUE_HOSTS")) load(spec);
}

void HostTable::set(std::string_view host, std::string_view addressAndPort) {
  std::lock_guard lock(mutex_);
  entries_[lowerHost(host)] = std::string(addressAndPort);
}

void HostTable::remove(std::string_view host) {
  std::lock_guard lock(mutex_);
  entries_.erase(lowerHost(host));
}

void HostTable::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

// Returns a copy, so the caller's text stays valid if another thread changes the entry once the
// lock is gone.
std::optional<std::string> HostTable::lookup(std::string_view host) const {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(lowerHost(host));
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

std::string HostTable::rewrite(std::string_view url) const {
  size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos) return std::string(url);
  size_t authorityStart = schemeEnd + 3;
  size_t authorityEnd = url.find_first_of("/?#", authorityStart);
  if (authorityEnd == std::string_view::npos) authorityEnd = url.size();
  std::string_view authority = url.substr(authorityStart, authorityEnd - authorityStart);
  size_t at = authority.rfind('@');
  std::string_view hostPort = at == std::string_view::npos ? authority : authority.substr(at + 1);
  std::string_view host = hostPort.substr(0, hostPort.find(':'));
  auto target = lookup(host);
  if (!target) return std::string(url);
  std::string rest(url.substr(authorityEnd));
  // A URL may go straight from host to query: "?x=1" becomes "/?x=1", and an empty rest becomes
  // "/".
  if (rest.empty() || rest.front() != '/') rest = "/" + rest;
  return "http://" + *target + rest;
}

std::string HostTable::spec() const {
  std::lock_guard lock(mutex_);
  std::string out;
  // The map iterates in key order, so equal tables give equal text.
  for (const auto& [host, target] : entries_) {
    if (!out.empty()) out += ',';
    out += host + '=' + target;
  }
  return out;
}

}  // namespace pf
