/*
 * Appends a chunk of received bytes to a download's temporary file and, on the last chunk, turns
 * that file into the finished download. main() drives both steps: write() stores the bytes with
 * the total behind them, then complete() checks the size, cuts the total off and renames the file.
 * Both reopen the file and take their position from its length, so nothing is carried between
 * operations in memory. Failures are reported only through error_.
 */
#include "VXLib/NETWORK/SaveFileDataOperation.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>

#include "VXLib/NETWORK/UniqueFd.h"
#include "platform/foundation/Log.h"

namespace {

constexpr size_t kSaveTrailerSize = 4;

std::string saveSystemError(const std::string& what, int err) { return what + ": " + std::strerror(err); }

// Loops because pwrite() may store fewer bytes than asked, and retries when a signal interrupts
// it. The explicit offset leaves the descriptor's file position unused.
bool writeAll(int fd, const char* data, size_t size, off_t offset) {
  while (size > 0) {
    ssize_t n = ::pwrite(fd, data, size, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

// Shifting byte by byte fixes the order whatever the host's own: a total of 1000 (0x3E8) becomes
// E8 03 00 00.
void encodeTotal(uint32_t total, char out[kSaveTrailerSize]) {
  for (size_t i = 0; i < kSaveTrailerSize; ++i) out[i] = static_cast<char>((total >> (8 * i)) & 0xFF);
}

// The temporary file's received size and total, read through its descriptor.
bool readState(int fd, uint64_t& received, uint32_t& total) {
  // The received size is derived from the length: a file of 1004 bytes holds 1000 received bytes,
  // and one of exactly 4 holds none but still has a total.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size < static_cast<off_t>(kSaveTrailerSize)) return false;
  unsigned char trailer[kSaveTrailerSize];
  if (::pread(fd, trailer, kSaveTrailerSize, st.st_size - static_cast<off_t>(kSaveTrailerSize)) !=
      static_cast<ssize_t>(kSaveTrailerSize)) {
    return false;
  }
  total = 0;
  for (size_t i = 0; i < kSaveTrailerSize; ++i) total |= static_cast<uint32_t>(trailer[i]) << (8 * i);
  received = static_cast<uint64_t>(st.st_size) - kSaveTrailerSize;
  return true;
}

}  // namespace

SaveFileDataOperation::SaveFileDataOperation(std::string filePath, std::string url, nlohmann::json param,
                                             std::string receivedData, bool fileEnd)
    : fileEnd_(fileEnd),
      filePath_(std::move(filePath)),
      url_(std::move(url)),
      param_(std::move(param)),
      receivedData_(std::move(receivedData)) {}

std::string SaveFileDataOperation::tempPathOf(const std::string& filePath) { return filePath + ".temp"; }

std::optional<SaveFileDataOperation::Progress> SaveFileDataOperation::progressOf(const std::string& filePath) {
  UniqueFd fd(::open(tempPathOf(filePath).c_str(), O_RDONLY | O_CLOEXEC));
  Progress progress;
  if (!fd.valid() || !readState(fd.get(), progress.received, progress.total)) return std::nullopt;
  return progress;
}

void SaveFileDataOperation::main() {
  // A restart with no data must still write, since that is what discards the old bytes. A failed
  // write skips completion.
  if ((!receivedData_.empty() || restart_) && !write()) return;
  if (fileEnd_) complete();
}

bool SaveFileDataOperation::write() {
  const std::string temp = tempPathOf(filePath_);
  // Without O_CREAT a missing file is an error: it must already exist with its total in place.
  UniqueFd fd(::open(temp.c_str(), O_RDWR | O_CLOEXEC));
  if (!fd.valid()) {
    error_ = saveSystemError("cannot open " + temp, errno);
    return false;
  }
  uint64_t received = 0;
  uint32_t total = 0;
  if (!readState(fd.get(), received, total)) {
    error_ = "the temporary file " + temp + " has no total";
    return false;
  }
  if (restart_) received = 0;
  uint64_t after = received + receivedData_.size();
  // Sizes are kept in 32 bits, so this is checked before anything in the file changes.
  if (after > std::numeric_limits<uint32_t>::max()) {
    error_ = "the download is larger than 4 GiB";
    return false;
  }
  char trailer[kSaveTrailerSize];
  encodeTotal(total, trailer);
  off_t at = static_cast<off_t>(received);
  // With 1000 bytes kept, 200 new ones start at 1000, over the old total, and the total moves to
  // 1200. The truncation matters after a restart: 300 bytes replacing 1000 must shrink the file
  // from 1004 to 304.
  if (!writeAll(fd.get(), receivedData_.data(), receivedData_.size(), at) ||
      !writeAll(fd.get(), trailer, kSaveTrailerSize, at + static_cast<off_t>(receivedData_.size())) ||
      ::ftruncate(fd.get(), static_cast<off_t>(after + kSaveTrailerSize)) != 0 || ::fdatasync(fd.get()) != 0) {
    error_ = saveSystemError("cannot write " + temp, errno);
    return false;
  }
  finishedSize_ = static_cast<uint32_t>(after);
  return true;
}

bool SaveFileDataOperation::complete() {
  const std::string temp = tempPathOf(filePath_);
  UniqueFd fd(::open(temp.c_str(), O_RDWR | O_CLOEXEC));
  uint64_t received = 0;
  uint32_t total = 0;
  if (!fd.valid() || !readState(fd.get(), received, total)) {
    error_ = "cannot read the temporary file " + temp;
    return false;
  }
  // A total of 0 means the server gave no size; anything else must match,
  // or the file would be reported complete while bytes are missing.
  if (total != 0 && received != total) {
    error_ = pf::format("received %llu of %u bytes", static_cast<unsigned long long>(received), total);
    return false;
  }
  finishedSize_ = static_cast<uint32_t>(received);
  // The total has to go before the rename, or the destination would end in 4 extra bytes.
  if (::ftruncate(fd.get(), static_cast<off_t>(received)) != 0 || ::fdatasync(fd.get()) != 0) {
    error_ = saveSystemError("cannot cut the total off " + temp, errno);
    return false;
  }
  std::error_code ec;
  // rename() replaces an existing destination in one step: readers see the
  // old file or the new one, and a failure leaves both in place.
  std::filesystem::rename(temp, filePath_, ec);
  if (ec) {
    char trailer[kSaveTrailerSize];
    encodeTotal(total, trailer);
    // Put the total back so that the temporary file still resumes.
    writeAll(fd.get(), trailer, kSaveTrailerSize, static_cast<off_t>(received));
    error_ = "cannot move the download to " + filePath_ + ": " + ec.message();
    return false;
  }
  return true;
}
