#pragma once

#include <optional>
#include <string>
#include <vector>

#include "store/PersistentRecord.h"

// A file received in a chat; its key is the file id the file screens find
// it by. The local copy lies in the owner's folder under the documents
// folder. Owner id and file name come from the server and from peers, so
// they make a path only when each is a plain name (not empty, no "/", not
// "." or ".."); otherwise there is no path and nothing is removed.
class FileRecBean : public PersistentRecord<FileRecBean> {
 public:
  static constexpr const char* kClassName = "FileRecBean";
  static const std::vector<Field>& fields();

  bool isRoomFile() const { return targetType == "1"; }
  bool isImage() const { return fileType == "1"; }
  bool isDownload() const { return downFlag == "1"; }
  // downFlag "1"; saved when the record is stored.
  void doneDownload();
  // For a downloaded file: removes the local copy (a failure is ignored),
  // then downFlag "0", saved when the record is stored.
  void deleteFile();

  // The first record whose file name is the title in lower case.
  static std::shared_ptr<FileRecBean> getFileRecByTitle(const std::string& title);
  static std::shared_ptr<FileRecBean> getFileRecByFileId(int32_t fileId);

  // documents/<ownerId>
  std::optional<std::string> getUserFolder() const;
  // documents/<ownerId>/<fileName>
  std::optional<std::string> getImgABSPath() const;
  // The same, for a stored record only.
  std::optional<std::string> getFileABSPath() const;
  // "2.00MB", "1.50KB", "1024B": the size for display.
  std::string fileSizeDescription() const;

  std::string ownerId;  // also the name of the owner's folder
  std::string sourceId;
  std::string targetId;
  std::string absUrl;
  std::string fileName;
  std::string fileSize;    // bytes, as decimal text
  std::string targetType;  // "1" when sent to a room
  std::string fileType;    // "1" for an image
  std::string roomId;
  std::string sendTime;
  std::string downFlag;  // "1" downloaded, "0" local copy deleted
};
