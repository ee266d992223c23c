#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"

namespace pf {

class ImagePickerController;

// What a picker hands over for one picture.
struct ImagePickerInfo {
  static constexpr const char* kImageType = "public.image";
  std::string mediaType = kImageType;
  ImagePtr originalImage;    // as taken, with its orientation (EXIF)
  ImagePtr editedImage;      // only when editing is allowed (here: the original)
  std::string referenceURL;  // the picture's file
};

class ImagePickerControllerDelegate {
 public:
  virtual ~ImagePickerControllerDelegate();
  virtual void imagePickerController(ImagePickerController& /*picker*/, const ImagePickerInfo& /*info*/) {}
  // The person cancelled; without a delegate's own answer the picker goes
  // away (animated).
  virtual void imagePickerControllerDidCancel(ImagePickerController& picker);
};

// The camera and the photo library. A device backend could stand behind
// it; here the pictures are files of ours (JPEG with their EXIF orientation,
// PNG, GIF, BMP) under the home folder:
//   Library/Camera/rear/, Library/Camera/front/  what each camera sees: a
//       picture taken is the next file of the folder in name order, round
//       and round from one picker to the next (a test card when the folder
//       is empty);
//   Library/Photos/  the photo library, in name order.
// The camera screen shows what the camera sees over the whole screen, the
// overlay above it and a bar of 60 pt at the bottom with the shutter
// ("imagePicker.shutter") and the cancel button ("imagePicker.cancel");
// the library screen a grid of the photos ("imagePicker.photo.N") under a
// bar with its cancel button, or kNoPhotosText ("imagePicker.empty") when
// the library holds none.
class ImagePickerController : public ViewController {
 public:
  enum class SourceType { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };
  enum class CameraDevice { Rear = 0, Front = 1 };
  static constexpr float kControlBarHeight = 60;
  static constexpr const char* kNoPhotosText = "相册中没有照片";

  static bool isSourceTypeAvailable(SourceType type);
  static std::string cameraFolder(CameraDevice device);
  static std::string photoLibraryFolder();

  SourceType sourceType() const { return sourceType_; }
  void setSourceType(SourceType type) { sourceType_ = type; }
  CameraDevice cameraDevice() const { return cameraDevice_; }
  void setCameraDevice(CameraDevice device);
  bool allowsEditing() const { return allowsEditing_; }
  void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
  const std::vector<std::string>& mediaTypes() const { return mediaTypes_; }
  void setMediaTypes(std::vector<std::string> types) { mediaTypes_ = std::move(types); }
  bool showsCameraControls() const { return showsCameraControls_; }
  void setShowsCameraControls(bool shows) { showsCameraControls_ = shows; }
  const std::shared_ptr<View>& cameraOverlayView() const { return overlay_; }
  void setCameraOverlayView(std::shared_ptr<View> overlay);

  std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  // The picture files this picker offers now (the camera's folder or the
  // library), in name order.
  std::vector<std::string> pictures() const;
  // The camera takes its next picture; the library picks the photo at the
  // index. Either reaches the delegate; false when there is nothing to
  // take (a file that does not decode, an index past the photos).
  bool takePicture();
  bool pickPicture(size_t index);
  // The person cancels.
  void cancel();

  void loadView() override;
  void viewWillAppear(bool animated) override;

 private:
  bool deliver(const std::string& path);
  void showPreview();

  SourceType sourceType_ = SourceType::PhotoLibrary;
  CameraDevice cameraDevice_ = CameraDevice::Rear;
  bool allowsEditing_ = false;
  bool showsCameraControls_ = true;
  std::vector<std::string> mediaTypes_{ImagePickerInfo::kImageType};
  std::shared_ptr<View> overlay_;
  std::weak_ptr<ImagePickerControllerDelegate> delegate_;
  std::shared_ptr<ImageView> preview_;
  std::shared_ptr<View> content_;
};

}  // namespace pf
