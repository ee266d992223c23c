#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// File operations on UTF-8 paths. Each reports success; none throws.
namespace pf::files {

bool exists(const std::string& path);
bool isDirectory(const std::string& path);
// Creates the folder and any missing parents; true when it exists afterwards.
bool makeDirs(const std::string& path);
// Removes a file or a whole folder; a missing path is not an error.
bool remove(const std::string& path);
// Copies a file or folder; fails when `to` exists. The copy is a new file
// of the process: the file-creation mask applies to it, whatever the
// source's permissions.
bool copy(const std::string& from, const std::string& to);
// Moves (renames) a file or folder; fails when `to` exists.
bool move(const std::string& from, const std::string& to);
std::optional<uint64_t> size(const std::string& path);
// Names (not paths) of the folder's entries, sorted.
std::vector<std::string> list(const std::string& dir);
std::optional<std::string> read(const std::string& path);
// The same for a file that can only be small: nothing, without reading
// further, when it holds more than `maxBytes` (a huge or endless file, a
// link to /dev/zero).
std::optional<std::string> read(const std::string& path, size_t maxBytes);
// Writes through a temporary file in the same folder (the target's name,
// ".tmp" and a number) and renames it over the target, so readers see the
// old or the new contents, never a part. On failure `error`, when given,
// gets the system's description.
bool atomicWrite(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// The same write in pieces, for contents too large to hold at once (a
// download as it comes): append() puts bytes into the temporary file and
// commit() renames it over the target. A writer that goes away without a
// commit, or whose commit fails, removes its temporary file.
class AtomicFileWriter {
 public:
  // Makes the missing folders and opens the temporary file; isOpen() and
  // error() tell how that went.
  explicit AtomicFileWriter(std::string path);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  // False once any write has failed; nothing is written after that.
  bool append(std::string_view bytes);
  // Flushes to the disk, closes and renames; false (and no file) when any
  // of it, or an earlier append, failed.
  bool commit();
  // Removes the temporary file; the target stays as it was.
  void discard();
  uint64_t written() const { return written_; }
  // The system's description of the first failure, "" while none.
  const std::string& error() const { return error_; }
  const std::string& temporaryPath() const { return tmp_; }

 private:
  void fail(int error);

  std::string path_;
  std::string tmp_;
  int fd_ = -1;
  uint64_t written_ = 0;
  std::string error_;
};
// Removes the temporary files that atomic writes killed on the way left
// anywhere under the folder; the number removed. Run it at a start, when no
// write of this process is under way.
size_t removeInterruptedWrites(const std::string& folder);
// Appends a name to a folder path.
std::string join(const std::string& dir, const std::string& name);
// Seconds since 1970 of the last modification.
std::optional<double> modificationTime(const std::string& path);

}  // namespace pf::files
