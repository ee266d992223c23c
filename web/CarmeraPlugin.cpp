/*
 * Lets a page take or choose a photo: the script call opens a picker, the picker's callback scales
 * and stores the picture, and the file is then uploaded and the reply handed to the page's script
 * with a preview. The call's values are kept in members, and the later steps read them from there,
 * so they hold until the next showPicker replaces them. A wait notice goes up when a picture
 * arrives and is taken down before the page is answered.
 */
#include "web/CarmeraPlugin.h"

#include "Classes/AppEgine/Core/AppContextImpl.h"
#include "Classes/AppEgine/Core/AppControlImpl.h"
#include "Classes/AppEgine/Core/Other/EncryptHelper.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "web/DevicePlugins.h"
#include "web/OverlayViewConroller.h"
#include "web/cert/VXCertLib.h"
#include "web/shell/ScriptLiteral.h"
#include "web/shell/WebShellViewController.h"

namespace {

using CameraStatus = WebShellPluginResult::Status;

// Compact text without line breaks. The replace handler puts a substitute character where a string
// is not valid UTF-8; the library's default would throw there.
std::string jsonText(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

CarmeraPlugin::CarmeraPlugin() {
  action("carmeraPlugin", [this](const WebShellCommand& c) { showPicker(c); });
}

void CarmeraPlugin::showPicker(const WebShellCommand& c) {
  pf::log("plugin - carmera");
  currentBackId_ = c.callbackId;
  uuid_ = c.text("uuid");
  rd_ = c.text("r");
  key_ = c.text("key");
  userId_ = c.text("user_id");
  imgType_ = c.text("img_type");
  photoType_ = c.text("phototype");
  url_ = c.text("url");
  clientInfo_ = c.text("clientinfo");
  jsessionId_ = c.text("jsessionid");
  // Only the exact text "pai" opens the camera; any other opens the photo library.
  const bool camera = c.text("action") == "pai";

  // Pickers are shown full screen here, never in a popover, so there is no
  // popover of an earlier picker to take away.
  auto picker = makePicker();
  picker->setSourceType(camera ? pf::ImagePickerController::SourceType::Camera
                               : pf::ImagePickerController::SourceType::PhotoLibrary);
  picker->setAllowsEditing(false);
  picker->callbackId = c.callbackId;
  // The callback below does not read these options back: it scales to the same two constants and
  // encodes at 0.6 by itself. Changing the quality here alone does not change how the stored file
  // is encoded.
  picker->targetSize = {kPhotoWidth, kPhotoHeight};
  picker->cropToSize = false;
  picker->popoverSupported = false;
  picker->correctOrientation = true;
  picker->saveToPhotoAlbum = false;
  picker->encodingType = WebShellCameraPicker::EncodingType::JPEG;
  picker->quality = 60;
  picker->returnType = WebShellCameraPicker::ReturnType::FileURI;
  picker->imagesOnly = true;
  picker->setMediaTypes({pf::ImagePickerInfo::kImageType});

  if (camera) {
    // Held in a member so that the controller outlives this method while the picker shows its
    // view.
    overlay_ = std::make_shared<OverlayViewConroller>();
    auto overlayView = overlay_->view();
    overlayView->setBackgroundColor(pf::Color::clear());
    const pf::Rect frame = picker->view()->frame();
    // Ends above the control bar, so the overlay does not cover the picker's own buttons.
    overlayView->setFrame({0, 0, frame.width(), frame.height() - pf::ImagePickerController::kControlBarHeight});
    picker->setCameraOverlayView(overlayView);
    auto device = imgType_ == "3" ? pf::ImagePickerController::CameraDevice::Front
                                  : pf::ImagePickerController::CameraDevice::Rear;
    // A twelfth argument names the camera device instead.
    if (c.arguments.is_array() && c.arguments.size() > 11 && c.arguments[11].is_number())
      device = c.arguments[11].get<double>() == 1 ? pf::ImagePickerController::CameraDevice::Front
                                                  : pf::ImagePickerController::CameraDevice::Rear;
    picker->setCameraDevice(device);
  }

  if (auto screen = viewController()) screen->presentViewController(picker, true);

  Message message;
  message.MessageWithModuleName("", "", "close", "1002");
  // The message is sent only if the lookup gives an AppControlImpl; otherwise the cast yields null
  // and this step is skipped.
  if (auto control = std::dynamic_pointer_cast<AppControlImpl>(AppContextImpl::instance()->queryInterface(7)))
    control->sendMessage(message);
}

// Storing, uploading and the preview each work the path out again from userId_ and photoType_.
// They meet at the same file only while those two stay unchanged.
std::string CarmeraPlugin::photoPath() const {
  // The page's values name a file of Documents: plain names only.
  if (!VXCertLib::isPlainUserID(userId_) || !VXCertLib::isPlainUserID(photoType_)) return "";
  const std::string name = pf::format("%s_%s.jpg", userId_.c_str(), photoType_.c_str());
  // The joined name is checked as well, since two parts that pass singly do not prove that the
  // whole does.
  if (!VXCertLib::isPlainUserID(name)) return "";
  return pf::files::join(pf::Folders::documents(), name);
}

void CarmeraPlugin::imagePickerController(pf::ImagePickerController& picker, const pf::ImagePickerInfo& info) {
  // Dismissing the picker may drop the last outside reference to this plugin; this one keeps it
  // alive until the method returns.
  auto keep = shared_from_this();
  picker.dismissViewController(true);
  beginWait();

  // Orientation comes before scaling, because the target box is upright and a picture still lying
  // on its side would be fitted along the wrong edges.
  pf::ImagePtr image = imageCorrectedForCaptureOrientation(info.originalImage);
  image = imageByScalingNotCroppingForSize(image, {kPhotoWidth, kPhotoHeight});
  // A null image gives an empty text, which is reported below as an encoding failure.
  const std::string jpeg = image ? image->jpegData(0.6f) : std::string();

  // An empty error means success. The checks form one chain, so the first failure sets the text
  // and the file is touched only when none applies.
  std::string error;
  const std::string path = photoPath();
  if (path.empty()) {
    error = "The photo's name is not a plain file name";
  } else if (jpeg.empty()) {
    error = "The picture could not be encoded";
  } else if (pf::files::isDirectory(path)) {
    error = "A folder has the photo's name";
  } else {
    pf::files::remove(path);
    // A failed write that gave no reason gets a text here; with an empty one the test below would
    // take it for success and start the upload.
    if (!pf::files::atomicWrite(path, jpeg, &error) && error.empty()) error = "The photo file could not be written";
  }
  if (!error.empty()) {
    pf::log(pf::format("保存影像文件出错：[%s]", error.c_str()));
    endWait();
    sendPluginResult(WebShellPluginResult::resultWithStatus(CameraStatus::IOError, error), currentBackId_);
    return;
  }
  pf::log("保存影像文件成功");
  // The picker can go before the upload starts, which needs only the stored file and the members.
  releasePicker();
  upLoadImage();
}

void CarmeraPlugin::imagePickerControllerDidCancel(pf::ImagePickerController& picker) {
  // currentBackId_ is still read after the base handler has run, so the plugin has to stay alive
  // through it.
  auto keep = shared_from_this();
  WebShellCameraPlugin::imagePickerControllerDidCancel(picker);
  // The page hears of it, or it would wait for this photo for good.
  sendPluginResult(WebShellPluginResult::resultWithStatus(CameraStatus::Error, kCancelledText), currentBackId_);
}

void CarmeraPlugin::upLoadImage() {
  const std::string path = photoPath();
  // The key itself is not sent as a part; it only goes into signMsg together with the "r" value.
  // url_ serves twice, as the request's target and as a part.
  std::vector<pf::MultipartPart> parts = {
      pf::MultipartPart::text("funcNo", imgType_ == "3" ? "501526" : "501525"),
      pf::MultipartPart::text("uuid", uuid_),
      pf::MultipartPart::text("user_id", userId_),
      pf::MultipartPart::text("r", rd_),
      pf::MultipartPart::text("signMsg", EncryptHelper::MD5Encode(rd_, key_)),
      pf::MultipartPart::text("img_type", imgType_),
      pf::MultipartPart::text("photo_type", photoType_),
      pf::MultipartPart::text("url", url_),
      pf::MultipartPart::file("img_data", path),
  };
  pf::HttpRequest request = pf::HttpRequest::multipart(url_, std::move(parts));
  request.timeoutSeconds = kUploadTimeout;
  request.cookies = {{"clientinfo", clientInfo_}, {"JSESSIONID", jsessionId_}};
  // The pending request holds only a weak reference, so it does not keep the plugin alive. If the
  // plugin is gone when the result arrives, the result is dropped.
  std::weak_ptr<WebShellPlugin> weak = weak_from_this();
  upload_ = pf::HttpClient::shared().send(std::move(request), [weak](const pf::HttpResult& result) {
    auto me = std::static_pointer_cast<CarmeraPlugin>(weak.lock());
    if (!me) return;
    me->upload_.reset();
    if (result.error) {
      me->requestFailed(*result.error);
    } else {
      me->requestFinished(result.response);
    }
  });
}

void CarmeraPlugin::requestFinished(const pf::HttpResponse& response) {
  // When the body cannot be given as text, its raw bytes are parsed instead.
  const nlohmann::json reply = pf::parseJson(response.text().value_or(response.body));
  const bool success = response.status >= 200 && response.status < 300;
  if (!reply.is_object() && !success) {
    // An error page is no answer of the servlet, but the server was reached.
    pf::log(pf::format("照片上传失败【HTTP status %d】", response.status));
    endWait();
    tellPage({{"base64", ""},
              {"error_no", kUploadFailedNo},
              {"error_info", pf::format("%s（HTTP %d）", kServerFailedInfo, response.status)}});
    return;
  }
  endWait();
  // A 2xx reply that is no JSON object becomes an empty one, so the page then gets "base64" alone.
  // A "base64" sent by the server is overwritten by the local preview.
  nlohmann::json answer = reply.is_object() ? reply : nlohmann::json::object();
  answer["base64"] = preview();
  tellPage(std::move(answer));
}

void CarmeraPlugin::requestFailed(const pf::HttpError& error) {
  pf::log(pf::format("照片上传失败【%s】", error.message.c_str()));
  endWait();
  tellPage({{"base64", ""}, {"error_no", kUploadFailedNo}, {"error_info", kUploadFailedInfo}});
}

// Made from the stored file, not from the server's reply. Any step that fails gives "", so a
// missing preview does not hold back the answer. The preview box is a quarter of the photo's on
// each side: 480 by 640 becomes 120 by 160.
std::string CarmeraPlugin::preview() const {
  const std::string path = photoPath();
  auto bytes = path.empty() ? std::nullopt : pf::files::read(path);
  if (!bytes) return "";
  pf::ImagePtr small = imageByScalingNotCroppingForSize(pf::Image::decode(*bytes), {kPreviewWidth, kPreviewHeight});
  const std::string jpeg = small ? small->jpegData(0.5f) : std::string();
  if (jpeg.empty()) return "";
  return "data:image/jpg;base64," + pf::plist::base64Encode(jpeg);
}

// The reply is first written as JSON text and then quoted as a script literal, so iosRetSource
// holds a string that the page has to parse, not an object.
void CarmeraPlugin::tellPage(nlohmann::json reply) {
  // Whole literals: blanks, quotes and backslashes of the reply and of the
  // photo type stay inside them.
  evaluate("var iosRetSource = " + ScriptLiteral::quoted(jsonText(reply)) + ";imgState(" +
           ScriptLiteral::quoted(photoType_) + ",iosRetSource);");
  // The call is answered OK even after a failed upload, because the page was told; it has to read
  // error_no to learn of the failure.
  sendPluginResult(WebShellPluginResult::resultWithStatus(CameraStatus::OK), currentBackId_);
}

// Differs from endWait only in the last flag, "1" to show and "0" to hide. The flags are texts,
// not booleans.
void CarmeraPlugin::beginWait() {
  pf::NotificationCenter::defaultCenter().post(
      ShellNotifications::kWait, nullptr,
      nlohmann::json{
          {"kCenterWaitKeyContent", kWaitText}, {"kCenterWaitKeyCanCancel", "0"}, {"kCenterWaitKeyIsShow", "1"}});
}

void CarmeraPlugin::endWait() {
  pf::NotificationCenter::defaultCenter().post(
      ShellNotifications::kWait, nullptr,
      nlohmann::json{
          {"kCenterWaitKeyContent", kWaitText}, {"kCenterWaitKeyCanCancel", "0"}, {"kCenterWaitKeyIsShow", "0"}});
}
