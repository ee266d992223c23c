#include "platform/foundation/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace pf::files {

bool exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool isDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool makeDirs(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  return fs::is_directory(path, ec);
}

bool remove(const std::string& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
  return !ec;
}

namespace {

// The process's file-creation mask, read without setting it (which would
// leave a moment in which another thread's new files got none); 077 where
// the system does not tell.
fs::perms creationMask() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Umask:", 0) == 0) return static_cast<fs::perms>(std::stoi(line.substr(6), nullptr, 8) & 0777);
  }
  return fs::perms::group_all | fs::perms::others_all;
}

}  // namespace

bool copy(const std::string& from, const std::string& to) {
  std::error_code ec;
  if (fs::exists(to, ec) || !fs::exists(from, ec)) return false;
  fs::copy(from, to, fs::copy_options::recursive, ec);
  if (ec) return false;
  // A copy is a new file of this process: what the mask keeps from others
  // stays kept (the copy takes the source's permissions otherwise).
  const fs::perms mask = creationMask();
  fs::permissions(to, mask, fs::perm_options::remove, ec);
  if (fs::is_directory(to, ec)) {
    for (fs::recursive_directory_iterator it(to, ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_symlink(ec)) fs::permissions(it->path(), mask, fs::perm_options::remove, ec);
    }
  }
  return true;
}

bool move(const std::string& from, const std::string& to) {
  std::error_code ec;
  if (fs::exists(to, ec) || !fs::exists(from, ec)) return false;
  fs::rename(from, to, ec);
  return !ec;
}

std::optional<uint64_t> size(const std::string& path) {
  std::error_code ec;
  auto n = fs::file_size(path, ec);
  if (ec) return std::nullopt;
  return static_cast<uint64_t>(n);
}

std::vector<std::string> list(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::string> read(const std::string& path) {
  // Plain reads: a stream would throw when the path is a folder.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string data;
  char buf[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    data.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  return data;
}

std::optional<std::string> read(const std::string& path, size_t maxBytes) {
  // Not waiting for a writer, should the path be a pipe.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && !(S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > maxBytes);
  std::string data;
  char buf[65536];
  // One byte past the bound tells a file that is too large (a device or
  // pipe has no size to look at first).
  while (ok) {
    const size_t room = maxBytes - data.size();
    const size_t want = room >= sizeof buf ? sizeof buf : room + 1;
    ssize_t n = ::read(fd, buf, want);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    data.append(buf, static_cast<size_t>(n));
    ok = data.size() <= maxBytes;
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  return data;
}

namespace {

// "<name>.tmp<number>" in the target's folder. A name is at most 255 bytes
// long, so a long target name is cut (between characters) to leave room
// for the suffix; removeInterruptedWrites still knows the result.
std::string temporaryPathFor(const std::string& path) {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  const std::string suffix = ".tmp" + std::to_string(rng());
  const size_t slash = path.rfind('/');
  const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  constexpr size_t kNameMax = 255;
  size_t keep = path.size() - nameAt;
  if (keep + suffix.size() > kNameMax) {
    keep = kNameMax - suffix.size();
    while (keep > 1 && (static_cast<unsigned char>(path[nameAt + keep]) & 0xC0) == 0x80) --keep;
  }
  return path.substr(0, nameAt + keep) + suffix;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::string path) : path_(std::move(path)), tmp_(temporaryPathFor(path_)) {
  fs::path target(path_);
  std::error_code ec;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  fd_ = ::open(tmp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd_ < 0) error_ = std::strerror(errno);
}

AtomicFileWriter::~AtomicFileWriter() { discard(); }

void AtomicFileWriter::fail(int error) {
  if (error_.empty()) error_ = std::strerror(error);
}

bool AtomicFileWriter::append(std::string_view bytes) {
  if (fd_ < 0 || !error_.empty()) return false;
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
    written_ += static_cast<uint64_t>(n);
  }
  return true;
}

bool AtomicFileWriter::commit() {
  if (fd_ < 0) return false;
  bool ok = error_.empty();
  if (ok && ::fsync(fd_) != 0) fail(errno);
  if (::close(fd_) != 0) fail(errno);
  fd_ = -1;
  if (error_.empty() && ::rename(tmp_.c_str(), path_.c_str()) != 0) fail(errno);
  ok = error_.empty();
  if (!ok) ::unlink(tmp_.c_str());
  tmp_.clear();
  return ok;
}

void AtomicFileWriter::discard() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlink(tmp_.c_str());
}

bool atomicWrite(const std::string& path, std::string_view bytes, std::string* error) {
  AtomicFileWriter writer(path);
  const bool ok = writer.append(bytes) && writer.commit();
  if (!ok && error) *error = writer.error();
  return ok;
}

namespace {

// "<name>.tmp" followed by digits only: the temporary name atomicWrite gives.
bool isInterruptedWrite(const std::string& name) {
  const size_t at = name.rfind(".tmp");
  if (at == std::string::npos || at == 0 || at + 4 == name.size()) return false;
  for (size_t i = at + 4; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  return true;
}

}  // namespace

size_t removeInterruptedWrites(const std::string& folder) {
  size_t removed = 0;
  std::error_code ec;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code entryError;
    if (!it->is_regular_file(entryError) || !isInterruptedWrite(it->path().filename().string())) continue;
    if (fs::remove(it->path(), entryError)) ++removed;
  }
  return removed;
}

std::string join(const std::string& dir, const std::string& name) { return (fs::path(dir) / name).string(); }

std::optional<double> modificationTime(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return static_cast<double>(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec / 1e9;
}

}  // namespace pf::files
