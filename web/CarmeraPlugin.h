#pragma once

#include <memory>
#include <string>

#include "platform/net/HttpClient.h"
#include "web/shell/WebShellCameraPlugin.h"

class OverlayViewConroller;

// Takes a page's photo (the camera, the front one for image type "3", or
// the photo library), keeps it as the user's JPEG file
// "<user_id>_<phototype>.jpg" in Documents, uploads it to the page's image
// servlet in a multipart POST and tells the page the servlet's answer with
// a small preview: imgState(photoType, {...reply, "base64": preview}).
//
// The file name is made of plain names only; any other answers IO error,
// as does a file that cannot be written (no upload then). A reply that is a
// JSON object reaches the page at any status (the servlet's error envelope
// with it); no connection or a time-out give {"base64": "", "error_no":
// "-10081", "error_info": "连接照片服务器失败"}, a status other than 2xx
// without such an object the same number with "照片服务器出错（HTTP n）":
// the server was reached. Values go into the page's script as whole string
// literals. A cancelled picker answers the call ERROR with kCancelledText,
// so the page can keep what it showed before.
class CarmeraPlugin : public WebShellCameraPlugin {
 public:
  static constexpr float kPhotoWidth = 480;
  static constexpr float kPhotoHeight = 640;
  static constexpr float kPreviewWidth = 120;
  static constexpr float kPreviewHeight = 160;
  static constexpr double kUploadTimeout = 20;
  static constexpr const char* kWaitText = "影像上传中，请稍等...";
  static constexpr const char* kUploadFailedNo = "-10081";
  static constexpr const char* kUploadFailedInfo = "连接照片服务器失败";
  static constexpr const char* kServerFailedInfo = "照片服务器出错";
  static constexpr const char* kCancelledText = "已取消";

  CarmeraPlugin();

  void imagePickerController(pf::ImagePickerController& picker, const pf::ImagePickerInfo& info) override;
  void imagePickerControllerDidCancel(pf::ImagePickerController& picker) override;
  void upLoadImage();
  void beginWait();
  void endWait();
  // The photo file of the current call; "" when its parts are no plain names.
  std::string photoPath() const;
  const std::shared_ptr<OverlayViewConroller>& overlay() const { return overlay_; }

  // The stored call (tests).
  const std::string& currentBackId() const { return currentBackId_; }
  const std::string& photoType() const { return photoType_; }

 private:
  void showPicker(const WebShellCommand& command);
  void requestFinished(const pf::HttpResponse& response);
  void requestFailed(const pf::HttpError& error);
  void tellPage(nlohmann::json reply);
  std::string preview() const;

  std::string currentBackId_;
  std::string uuid_;
  std::string rd_;
  std::string key_;
  std::string userId_;
  std::string imgType_;
  std::string photoType_;
  std::string url_;
  std::string clientInfo_;
  std::string jsessionId_;
  std::shared_ptr<OverlayViewConroller> overlay_;
  std::shared_ptr<pf::HttpTask> upload_;
};
