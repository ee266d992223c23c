#pragma once

#include <memory>
#include <string>

#include "chat/FileRecBean.h"
#include "chat/screens/IMRecImgDelegate.h"
#include "chat/screens/ReceivedFileDownload.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"

// The 100 × 100 thumbnail of a received image in a chat message. It shows
// "errorPic.png" until the image is stored: a known record not yet
// downloaded is fetched at once; an unknown one waits for the notice
// "kFILE_REC_BEAN_SERVER_CALL" naming it (letter case aside). The image is
// written to its place as it comes; only a whole 2xx reply that reads as
// an image is kept. A tap on a stored image hands its
// path to the delegate. A panel that goes away cancels its download and
// stops listening.
class IMRecImgCtl : public pf::ViewController {
 public:
  static constexpr const char* kServerCall = "kFILE_REC_BEAN_SERVER_CALL";
  static constexpr const char* kServerCallKey = "kFILE_REC_BEAN_SERVER_CALL_KEY";
  static constexpr const char* kImageId = "chat.image.thumbnail";

  // The token, "[ekimg]p.jpg[/ekimg]".
  explicit IMRecImgCtl(std::string imgTag);
  ~IMRecImgCtl() override;

  // The text between the markers, written in any letter case.
  std::string getImgName() const;

  void viewDidLoad() override;
  void goDownloadImg();
  void serverDoCall(const pf::Notification& notification);
  void clickImg();

  std::shared_ptr<IMRecImgDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<IMRecImgDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::string& imgTag() const { return imgTag_; }
  const std::shared_ptr<pf::ImageView>& curImg() const { return curImg_; }
  const std::shared_ptr<FileRecBean>& curFileBean() const { return curFileBean_; }
  const std::shared_ptr<pf::HttpTask>& request() const { return request_; }
  bool isObserving() const { return observing_; }

 private:
  void requestFinished(ReceivedFileDownload::Outcome outcome);
  void show(const pf::ImagePtr& image);

  std::string imgTag_;
  std::weak_ptr<IMRecImgDelegate> delegate_;
  std::shared_ptr<pf::ImageView> curImg_;
  std::shared_ptr<FileRecBean> curFileBean_;
  std::shared_ptr<pf::HttpTask> request_;
  bool observing_ = false;
};
