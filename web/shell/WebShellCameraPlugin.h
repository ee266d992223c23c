#pragma once

#include <memory>
#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "web/shell/WebShellPlugin.h"

// The shell's image picker: the platform's picker with what a page asked
// for the picture (size, quality, encoding, how it comes back).
class WebShellCameraPicker : public pf::ImagePickerController {
 public:
  enum class EncodingType { JPEG = 0, PNG = 1 };
  enum class ReturnType { DataURL = 0, FileURI = 1 };

  std::string callbackId;
  pf::Size targetSize;
  bool cropToSize = false;
  bool correctOrientation = false;
  bool saveToPhotoAlbum = false;
  EncodingType encodingType = EncodingType::JPEG;
  int quality = 50;  // 0 to 100
  ReturnType returnType = ReturnType::FileURI;
  bool imagesOnly = true;
  // This platform shows pickers full screen only.
  bool popoverSupported = false;
  std::weak_ptr<pf::WebView> webView;
};

// The base of the shell plug-ins that take pictures: it keeps the picker
// it shows, turns pictures upright and scales them within a size keeping
// their proportions. Cancelling the picker takes it away and answers
// nothing.
class WebShellCameraPlugin : public WebShellPlugin, public pf::ImagePickerControllerDelegate {
 public:
  const std::shared_ptr<WebShellCameraPicker>& pickerController() const { return pickerController_; }

  // The pixels turned the way the picture is shown, orientation up.
  static pf::ImagePtr imageCorrectedForCaptureOrientation(const pf::ImagePtr& image);
  // The picture scaled to fit within the size, its proportions kept and
  // nothing cut off (smaller pictures grow to fit); whole pixels.
  static pf::ImagePtr imageByScalingNotCroppingForSize(const pf::ImagePtr& image, pf::Size targetSize);

  void imagePickerControllerDidCancel(pf::ImagePickerController& picker) override;

 protected:
  // A new picker, with this plug-in as its delegate, kept as the current one.
  std::shared_ptr<WebShellCameraPicker> makePicker();
  void releasePicker() { pickerController_.reset(); }

 private:
  std::shared_ptr<WebShellCameraPicker> pickerController_;
};
