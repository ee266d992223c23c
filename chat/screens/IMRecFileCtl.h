#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "chat/FileRecBean.h"
#include "chat/screens/IMRecFileDelegate.h"
#include "chat/screens/ReceivedFileDownload.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/ViewController.h"

// The panel of a received file in a chat message (200 × 100): the file's
// size and name, and below them, by state, "下载" (0: not downloaded),
// "查看" and "删除" (1: downloaded), "正在下载..." (2) or "文件不存在" (3:
// no record for the id). The file comes from the record's address into
// the owner's folder, written as it comes; only a whole 2xx reply is
// stored, and a failed download says "下载文件失败" and offers "下载"
// again. A panel that goes away cancels its download.
class IMRecFileCtl : public pf::ViewController {
 public:
  enum State : int32_t { kNotDownloaded = 0, kDownloaded = 1, kDownloading = 2, kMissing = 3 };
  static constexpr const char* kDownloadId = "chat.file.download";
  static constexpr const char* kViewId = "chat.file.view";
  static constexpr const char* kDeleteId = "chat.file.delete";
  static constexpr const char* kFailedText = "下载文件失败";

  // The token, "[ekfile:12]".
  explicit IMRecFileCtl(std::string fileTag);
  ~IMRecFileCtl() override;

  // The number after "[ekfile:" (0 when it does not start with digits);
  // -1 with a log line when the token holds no "[ekfile:"; 0 without a
  // token.
  int32_t getFileId() const;

  void viewDidLoad() override;
  void updateState();
  void setState(int32_t state);
  int32_t state() const { return state_; }

  void goDownload();
  void goViewDetail();
  void goDelete();

  std::shared_ptr<IMRecFileDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<IMRecFileDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::string& fileTag() const { return fileTag_; }
  const std::shared_ptr<FileRecBean>& curFileBean() const { return curFileBean_; }
  const std::shared_ptr<pf::HttpTask>& request() const { return request_; }

 private:
  void requestFinished(ReceivedFileDownload::Outcome outcome, const std::string& error);
  void downloadFailed(const std::string& error);

  std::string fileTag_;
  std::weak_ptr<IMRecFileDelegate> delegate_;
  std::shared_ptr<FileRecBean> curFileBean_;
  std::shared_ptr<pf::HttpTask> request_;
  int32_t state_ = kMissing;
};
