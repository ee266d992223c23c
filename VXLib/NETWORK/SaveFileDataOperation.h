#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

class SaveFileDataOperation;

class SaveFileDataOperationDelegate {
 public:
  virtual ~SaveFileDataOperationDelegate() = default;
  // On the main run loop, once the operation has run.
  virtual void saveFileDataOperationFinished(const std::shared_ptr<SaveFileDataOperation>& operation) = 0;
};

// One write of received bytes into a download's temporary file (the bytes
// so far, then the total as 4 bytes little-endian). It runs on the file's
// own serial queue; each write puts the bytes after those already there,
// rewrites the total behind them and flushes, so an interruption at any
// point leaves a file that resumes from the last completed write.
class SaveFileDataOperation {
 public:
  SaveFileDataOperation(std::string filePath, std::string url, nlohmann::json param, std::string receivedData,
                        bool fileEnd);

  // Runs on the write queue.
  void main();

  // The temporary file of a destination path.
  static std::string tempPathOf(const std::string& filePath);
  // What a destination path's temporary file holds: the bytes received so
  // far and the total its trailer records.
  struct Progress {
    uint64_t received = 0;
    uint32_t total = 0;
  };
  // Read from the file's length and its last 4 bytes only; none when the
  // temporary file is missing or too short to hold the total.
  static std::optional<Progress> progressOf(const std::string& filePath);

  // The server sent the whole file instead of the requested range: drop the
  // bytes kept so far (keeping the total) before writing.
  void setRestart(bool restart) { restart_ = restart; }
  bool restart() const { return restart_; }
  bool fileEnd() const { return fileEnd_; }
  const std::string& filePath() const { return filePath_; }
  const std::string& url() const { return url_; }
  const nlohmann::json& param() const { return param_; }
  // Received size after the write.
  uint32_t finishedSize() const { return finishedSize_; }
  // Set when a file operation failed; the temporary file then still holds
  // what it held before, with its total.
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

  std::weak_ptr<SaveFileDataOperationDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<SaveFileDataOperationDelegate> delegate) { delegate_ = std::move(delegate); }
  // Which write queue of the downloader this operation was given to.
  uint64_t queueId() const { return queueId_; }
  void setQueueId(uint64_t id) { queueId_ = id; }

 private:
  bool write();
  bool complete();

  bool fileEnd_ = false;
  bool restart_ = false;
  std::string filePath_;
  std::string url_;
  nlohmann::json param_;
  std::string receivedData_;
  uint32_t finishedSize_ = 0;
  std::weak_ptr<SaveFileDataOperationDelegate> delegate_;
  std::string error_;
  uint64_t queueId_ = 0;
};
