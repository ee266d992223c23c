#include "chat/FileRecBean.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cmath>
#include <cstdlib>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"

namespace {

bool isPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

std::string lowercase(const std::string& text) {
  std::string out;
  icu::UnicodeString::fromUTF8(text).toLower(icu::Locale::getRoot()).toUTF8String(out);
  return out;
}

}  // namespace

const std::vector<FileRecBean::Field>& FileRecBean::fields() {
  static const std::vector<Field> list = {
      {"ownerId", &FileRecBean::ownerId},       {"sourceId", &FileRecBean::sourceId},
      {"targetId", &FileRecBean::targetId},     {"absUrl", &FileRecBean::absUrl},
      {"fileName", &FileRecBean::fileName},     {"fileSize", &FileRecBean::fileSize},
      {"targetType", &FileRecBean::targetType}, {"fileType", &FileRecBean::fileType},
      {"roomId", &FileRecBean::roomId},         {"sendTime", &FileRecBean::sendTime},
      {"downFlag", &FileRecBean::downFlag}};
  return list;
}

void FileRecBean::doneDownload() {
  // Assigned as a character: GCC 12 warns falsely on a literal here.
  downFlag.assign(1, '1');
  if (existsInDB()) save();
}

void FileRecBean::deleteFile() {
  if (!isDownload()) return;
  // Only a file: a name that happens to be a folder is not emptied.
  if (auto path = getFileABSPath(); path && !pf::files::isDirectory(*path)) pf::files::remove(*path);
  downFlag.assign(1, '0');
  if (existsInDB()) save();
}

std::shared_ptr<FileRecBean> FileRecBean::getFileRecByTitle(const std::string& title) {
  return findFirstByCriteria("where file_name = ?", {lowercase(title)});
}

std::shared_ptr<FileRecBean> FileRecBean::getFileRecByFileId(int32_t fileId) { return findByPK(fileId); }

std::optional<std::string> FileRecBean::getUserFolder() const {
  if (!isPlainName(ownerId)) return std::nullopt;
  return pf::files::join(pf::Folders::documents(), ownerId);
}

std::optional<std::string> FileRecBean::getImgABSPath() const {
  auto folder = getUserFolder();
  if (!folder || !isPlainName(fileName)) return std::nullopt;
  return pf::files::join(*folder, fileName);
}

std::optional<std::string> FileRecBean::getFileABSPath() const {
  if (!existsInDB()) return std::nullopt;
  return getImgABSPath();
}

std::string FileRecBean::fileSizeDescription() const {
  // Read as a single-precision number, a leading number as far as it goes;
  // a text that is no number is 0.
  float bytes = std::strtof(fileSize.c_str(), nullptr);
  if (!std::isfinite(bytes)) bytes = 0;
  const float megabytes = bytes / 1048576.0f;
  if (megabytes > 1) return pf::format("%.2fMB", megabytes);
  const float kilobytes = bytes / 1024.0f;
  if (kilobytes > 1) return pf::format("%.2fKB", kilobytes);
  return pf::format("%.0fB", bytes);
}
