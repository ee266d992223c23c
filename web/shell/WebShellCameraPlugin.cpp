/*
 * Holds the picker and picture work that camera plug-ins share: makePicker stores the picker, and
 * cancelling dismisses and then releases it.
 */
#include "web/shell/WebShellCameraPlugin.h"

#include <algorithm>
#include <cmath>

pf::ImagePtr WebShellCameraPlugin::imageCorrectedForCaptureOrientation(const pf::ImagePtr& image) {
  return image ? image->upright() : nullptr;
}

pf::ImagePtr WebShellCameraPlugin::imageByScalingNotCroppingForSize(const pf::ImagePtr& image, pf::Size targetSize) {
  if (!image || targetSize.width <= 0 || targetSize.height <= 0) return nullptr;
  // Sizes count pixels, whatever the picture's scale.
  const pf::ImagePtr pixels = image->scale() == 1 ? image : image->withScale(1);
  const pf::Size size = pixels->size();
  if (size.width <= 0 || size.height <= 0) return nullptr;
  // The smaller ratio makes both sides fit: 4000x3000 into 800x800 takes 0.2 and gives 800x600.
  const float factor = std::min(targetSize.width / size.width, targetSize.height / size.height);
  // Rounding could bring a thin side to 0: 1000x1 into 100x100 gives 100x0.1, kept as 100x1.
  const pf::Size scaled{std::max(1.0f, std::round(size.width * factor)),
                        std::max(1.0f, std::round(size.height * factor))};
  return pixels->scaledTo(scaled);
}

void WebShellCameraPlugin::imagePickerControllerDidCancel(pf::ImagePickerController& picker) {
  picker.dismissViewController(true);
  releasePicker();
}

std::shared_ptr<WebShellCameraPicker> WebShellCameraPlugin::makePicker() {
  pickerController_ = std::make_shared<WebShellCameraPicker>();
  // shared_from_this needs the plug-in to be owned by a shared_ptr already, so this cannot run in
  // a constructor.
  pickerController_->setDelegate(std::dynamic_pointer_cast<pf::ImagePickerControllerDelegate>(shared_from_this()));
  pickerController_->webView = webView();
  return pickerController_;
}
