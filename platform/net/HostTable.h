#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace pf {

// Like a hosts file for the HTTP client: server addresses stay constants in
// the code, and this table sends a host name to a local server instead.
// The shared table is read from JUYUE_HOSTS, a comma-separated list of
// host=address:port entries:
//
//   JUYUE_HOSTS="quote.example.com=127.0.0.1:8081,other.host=127.0.0.1:9000"
//
// A redirected URL keeps its path and query; its scheme and authority
// become http://address:port (the local servers speak plain HTTP).
// Thread-safe.
class HostTable {
 public:
  // The process-wide table, filled from JUYUE_HOSTS on first use.
  static HostTable& shared();

  // Adds the entries of a JUYUE_HOSTS text to the table. Malformed entries
  // are logged and skipped; returns false when there was one.
  bool load(std::string_view spec);
  // Empties the table and loads JUYUE_HOSTS again.
  void reloadFromEnvironment();

  // Sends `host` (matched without regard to case) to "address:port".
  void set(std::string_view host, std::string_view addressAndPort);
  void remove(std::string_view host);
  void clear();

  // The "address:port" a host is sent to, if any.
  std::optional<std::string> lookup(std::string_view host) const;
  // The URL with a redirected host rewritten; other URLs unchanged.
  std::string rewrite(std::string_view url) const;
  // The table as a JUYUE_HOSTS text, which load() reads back to the same
  // table (hosts in lower case, in order).
  std::string spec() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string> entries_;
};

}  // namespace pf
