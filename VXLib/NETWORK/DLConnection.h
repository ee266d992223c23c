#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "VXLib/NETWORK/HTTPConnection.h"
#include "VXLib/NETWORK/SaveFileDataOperation.h"
#include "platform/foundation/Dispatch.h"

class DLConnection;

// Events of a DLConnection, on the main run loop. Every operation is
// optional; each ends with the item's destination path, URL and parameter
// dictionary (null when the caller gave none).
class DLConnectionDelegate {
 public:
  virtual ~DLConnectionDelegate() = default;
  // The item moved from waiting to running.
  virtual void dlConnectionStatusChangedWithPath(DLConnection& /*dl*/, const std::string& /*path*/,
                                                 const std::string& /*url*/, const nlohmann::json& /*param*/) {}
  // The total size that the size query reported.
  virtual void dlConnectionFileSize(DLConnection& /*dl*/, uint32_t /*size*/, const std::string& /*path*/,
                                    const std::string& /*url*/, const nlohmann::json& /*param*/) {}
  // Bytes in the temporary file after a write.
  virtual void dlConnectionReceivedSize(DLConnection& /*dl*/, uint32_t /*size*/, const std::string& /*path*/,
                                        const std::string& /*url*/, const nlohmann::json& /*param*/) {}
  // The file is complete under its destination path.
  virtual void dlConnectionFinishedWithPath(DLConnection& /*dl*/, const std::string& /*path*/,
                                            const std::string& /*url*/, const nlohmann::json& /*param*/) {}
  // The download stopped: a transport error, an unusable reply or a file
  // that could not be written. The temporary file keeps what was written.
  virtual void dlConnectionDownloadFailure(DLConnection& /*dl*/, const std::string& /*error*/,
                                           const std::string& /*path*/, const std::string& /*url*/,
                                           const nlohmann::json& /*param*/) {}
};

// A download item: destination path, source URL and the caller's
// parameters. Path and URL identify it.
struct DLItem {
  std::string filepath;
  std::string url;
  nlohmann::json param;  // null when the caller gave none

  nlohmann::json toJson() const;
  static DLItem fromJson(const nlohmann::json& json);
};

// Downloads files, at most five at once, and resumes interrupted ones. The
// bytes received so far live in the destination path plus ".temp",
// followed by the total size as 4 bytes little-endian; a download starts
// with a HEAD request for the size, then asks for the bytes from the
// received size on ("RANGE: bytes=N-"). Received bytes are written on a
// serial queue of the file, in batches: while one write runs, further bytes
// gather and go in the next write. The finished file replaces the
// destination in one step. A temporary file that already holds every byte
// is only moved into place; one too short to hold the total starts over.
//
// Use on the main thread; make it with std::make_shared.
class DLConnection : public HTTPConnectionDelegate,
                     public SaveFileDataOperationDelegate,
                     public std::enable_shared_from_this<DLConnection> {
 public:
  static constexpr uint32_t kDefaultMaxDownloads = 5;
  static constexpr uint32_t kStatusRunning = 1;
  static constexpr uint32_t kStatusWaiting = 2;
  static constexpr uint32_t kStatusNone = 3;

  DLConnection();
  // Cancels the requests and drops queued writes (a running write completes).
  ~DLConnection() override;
  DLConnection(const DLConnection&) = delete;
  DLConnection& operator=(const DLConnection&) = delete;

  // Ignored while the file is running (or its last write is pending) or
  // waiting.
  void downloadFile(const std::string& path, const std::string& url, const nlohmann::json& param = nullptr);
  // Stops the item; its temporary file keeps what was written.
  void pauseDownloadFile(const std::string& path, const std::string& url);
  // Stops the item and deletes its temporary file.
  void cancelDownloadFile(const std::string& path, const std::string& url);
  // kStatusRunning, kStatusWaiting or kStatusNone.
  uint32_t fileDownloadStatusWith(const std::string& path, const std::string& url) const;

  // The total: the temporary file's trailer, else the file's length, else 0.
  static uint32_t fileSizeOf(const std::string& path);
  // The temporary file's length less the trailer, 0 without one.
  static uint32_t receivedSizeOf(const std::string& path);
  static nlohmann::json getParamWithFilePath(const std::string& path, const std::string& url,
                                             const std::vector<DLItem>& items);
  static bool containTaskWithFilePath(const std::string& path, const std::string& url,
                                      const std::vector<DLItem>& items);
  static bool removeTaskWithFilePath(const std::string& path, const std::string& url, std::vector<DLItem>& items);

  uint32_t maxNumberOfDLConnection() const { return maxNumberOfDLConnection_; }
  void setMaxNumberOfDLConnection(uint32_t limit) { maxNumberOfDLConnection_ = limit; }
  std::shared_ptr<DLConnectionDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<DLConnectionDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::vector<DLItem>& runningItems() const { return marrDownloadItem_; }
  const std::vector<DLItem>& waitingItems() const { return marrWaitItem_; }

  // HTTPConnectionDelegate
  void httpConnectError(HTTPConnection& connection, const pf::HttpError& error, const nlohmann::json& param) override;
  void httpConnectReceiveResponseWithStatusCode(HTTPConnection& connection, int32_t statusCode,
                                                const nlohmann::json& allHeaderFields,
                                                const nlohmann::json& param) override;
  void httpConnectReceivePartData(HTTPConnection& connection, const std::string& data,
                                  const nlohmann::json& param) override;
  void httpConnectFinish(HTTPConnection& connection, const std::optional<std::string>& body,
                         const nlohmann::json& param) override;
  // SaveFileDataOperationDelegate
  void saveFileDataOperationFinished(const std::shared_ptr<SaveFileDataOperation>& operation) override;

 private:
  static constexpr int kSizeQuery = 1;
  static constexpr int kTransfer = 2;

  // The write side of one file: its serial queue, the bytes not yet handed
  // to a write, and how many writes are queued or running.
  struct Writer {
    uint64_t id = 0;
    std::shared_ptr<pf::DispatchQueue> queue;
    std::string buffer;
    int inFlight = 0;
    bool transferOver = false;  // no more bytes will come
  };
  // Where a running item's request stands.
  struct Transfer {
    int type = kSizeQuery;
    uint32_t rangeFrom = 0;  // the received size the ranged GET asked from
  };

  void startFromWaitList();
  void startItemRequest(const DLItem& item);
  // The item's bytes are all received: moves the file into place without a
  // request, and reports it as any finished download.
  void finishWithoutTransfer(const DLItem& item);
  static nlohmann::json requestParam(int type, const DLItem& item);
  bool isRunning(const DLItem& item) const;
  // Stops a running item after a failure: the request ends, what was
  // received is still written, the next waiting item starts.
  void failRunning(const DLItem& item, const std::string& error, bool cancelRequest);
  void submit(const DLItem& item, Writer& writer, std::string bytes, bool fileEnd, bool restart = false);
  void dropWriter(const std::string& path);
  void sizeQueryAnswered(const DLItem& item, int32_t status, const nlohmann::json& fields);
  void transferAnswered(const DLItem& item, int32_t status, const nlohmann::json& fields);

  std::shared_ptr<HTTPConnection> httpDownload_;
  std::vector<DLItem> marrDownloadItem_;
  std::vector<DLItem> marrWaitItem_;
  std::map<std::string, Writer> writers_;      // by destination path
  std::map<std::string, Transfer> transfers_;  // by destination path, running items only
  uint32_t maxNumberOfDLConnection_ = kDefaultMaxDownloads;
  std::weak_ptr<DLConnectionDelegate> delegate_;
  uint64_t nextWriterId_ = 1;
};
