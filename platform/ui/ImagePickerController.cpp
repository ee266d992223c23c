/*
 * Runs a picture-picking screen over folders of image files, standing in for a camera or showing a
 * photo grid. showPreview() builds the screen for the source set at that moment, and its buttons
 * lead to takePicture(), pickPicture() or cancel(). Both picking paths end in deliver(), which
 * decodes the file and hands the result to the delegate. A per-folder count shared between pickers
 * decides which camera file comes next; the preview reads it and takePicture() advances it.
 */
#include "platform/ui/ImagePickerController.h"

#include <algorithm>
#include <map>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Label.h"

namespace pf {

namespace {

// Goes by the file name's ending alone, in any letter case, so "A.JPG" passes; whether the data
// decodes shows only in deliver(). The lambda takes unsigned char because std::tolower is
// undefined for negative values.
bool isPictureName(const std::string& name) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* ext : {".jpg", ".jpeg", ".png", ".gif", ".bmp"}) {
    if (lower.ends_with(ext)) return true;
  }
  return false;
}

// Gives full paths in the order files::list() returns them; nothing is sorted here, and the
// indexes used by both sources rest on that order.
std::vector<std::string> picturesIn(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& name : files::list(folder)) {
    if (isPictureName(name) && !files::isDirectory(files::join(folder, name))) out.push_back(files::join(folder, name));
  }
  return out;
}

// The camera's next picture, per folder: every picker of the run moves on.
size_t& nextShot(const std::string& folder) {
  // A folder's count starts at 0 on first use. std::map keeps references valid when other folders
  // are added, so a caller may hold on to the result.
  static std::map<std::string, size_t> shots;
  return shots[folder];
}

// What a camera with an empty folder sees.
ImagePtr testCard() { return Image::filled(Color::rgb255(90, 110, 130), {480, 640}); }

std::shared_ptr<Button> barButton(const std::string& title, const std::string& identifier, const Rect& frame) {
  auto button = Button::make(Button::Type::Custom, frame);
  button->setTitle(title);
  button->setTitleColor(Color::white());
  button->setAccessibilityIdentifier(identifier);
  return button;
}

}  // namespace

ImagePickerControllerDelegate::~ImagePickerControllerDelegate() = default;

void ImagePickerControllerDelegate::imagePickerControllerDidCancel(ImagePickerController& picker) {
  picker.dismissViewController(true);
}

bool ImagePickerController::isSourceTypeAvailable(SourceType /*type*/) { return true; }

std::string ImagePickerController::cameraFolder(CameraDevice device) {
  return files::join(files::join(Folders::library(), "Camera"), device == CameraDevice::Front ? "front" : "rear");
}

std::string ImagePickerController::photoLibraryFolder() { return files::join(Folders::library(), "Photos"); }

void ImagePickerController::setCameraDevice(CameraDevice device) {
  if (device == cameraDevice_) return;
  cameraDevice_ = device;
  // A view not loaded yet needs no rebuild: loadView() calls showPreview(), which reads the new
  // device then.
  if (isViewLoaded()) showPreview();
}

void ImagePickerController::setCameraOverlayView(std::shared_ptr<View> overlay) {
  if (overlay_) overlay_->removeFromSuperview();
  overlay_ = std::move(overlay);
  if (isViewLoaded()) showPreview();
}

std::vector<std::string> ImagePickerController::pictures() const {
  // SavedPhotosAlbum shares the photo library's folder.
  return picturesIn(sourceType_ == SourceType::Camera ? cameraFolder(cameraDevice_) : photoLibraryFolder());
}

bool ImagePickerController::takePicture() {
  if (sourceType_ != SourceType::Camera) return false;
  auto shots = pictures();
  if (shots.empty()) {
    auto card = testCard();
    // deliver() works from a path, so the card is written to a file first; each such shot reuses
    // the same name.
    const std::string path = files::join(Folders::tmp(), "camera-test-card.png");
    if (!card || !card->writePng(path)) return false;
    return deliver(path);
  }
  size_t& next = nextShot(cameraFolder(cameraDevice_));
  // The count only grows and is wrapped here: with 3 files and a count of 5, index 2 is taken.
  const std::string path = shots[next % shots.size()];
  // Advanced before the preview is rebuilt, so the preview already shows the following picture. It
  // also moves on when deliver() fails, so an undecodable file does not block the next shot.
  ++next;
  if (isViewLoaded()) showPreview();
  return deliver(path);
}

bool ImagePickerController::pickPicture(size_t index) {
  if (sourceType_ == SourceType::Camera) return false;
  auto photos = pictures();
  if (index >= photos.size()) return false;
  return deliver(photos[index]);
}

// True means the file decoded, even when no delegate is left to receive it.
bool ImagePickerController::deliver(const std::string& path) {
  ImagePickerInfo info;
  info.originalImage = Image::fromFile(path);
  if (!info.originalImage) {
    log(format("image picker: %s is no picture", path.c_str()));
    return false;
  }
  if (allowsEditing_) info.editedImage = info.originalImage;
  info.referenceURL = "file://" + path;
  // The delegate may drop the last outside reference to this picker during the call; this one
  // keeps it alive until the function returns.
  auto keep = controllerSelf();
  if (auto d = delegate()) d->imagePickerController(*this, info);
  return true;
}

void ImagePickerController::cancel() {
  auto keep = controllerSelf();
  if (auto d = delegate()) {
    d->imagePickerControllerDidCancel(*this);
  } else {
    dismissViewController(true);
  }
}

void ImagePickerController::loadView() {
  ViewController::loadView();
  view()->setBackgroundColor(Color::black());
  showPreview();
}

void ImagePickerController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // Rebuilt on each appearance because setSourceType() and setShowsCameraControls() only store
  // their values, and another picker may have advanced the shared count.
  showPreview();
}

// Builds the screen for the current source.
void ImagePickerController::showPreview() {
  auto root = view();
  // Everything built here hangs under content_, so removing that one view clears the previous
  // screen.
  if (content_) content_->removeFromSuperview();
  const Rect b = root->bounds();
  content_ = std::make_shared<View>(b);
  root->addSubview(content_);
  // The button actions hold the picker weakly: it owns the views that own them, and a strong
  // reference would close a cycle.
  std::weak_ptr<ImagePickerController> weak = std::static_pointer_cast<ImagePickerController>(controllerSelf());

  if (sourceType_ == SourceType::Camera) {
    preview_ = std::make_shared<ImageView>(Rect{0, 0, b.width(), b.height() - kControlBarHeight});
    preview_->setContentMode(ContentMode::ScaleAspectFill);
    preview_->setClipsToBounds(true);
    // What the next picture will be.
    auto shots = pictures();
    // Reads the count without advancing it, with the same wrap as takePicture().
    preview_->setImage(shots.empty() ? testCard()
                                     : Image::fromFile(shots[nextShot(cameraFolder(cameraDevice_)) % shots.size()]));
    content_->addSubview(preview_);
    // Added between the preview and the bar, so the controls stay on top of the overlay.
    if (overlay_) content_->addSubview(overlay_);
    if (showsCameraControls_) {
      auto bar = std::make_shared<View>(Rect{0, b.height() - kControlBarHeight, b.width(), kControlBarHeight});
      bar->setBackgroundColor(Color::white(0.08f, 0.9f));
      auto cancelButton = barButton("取消", "imagePicker.cancel", {10, 10, 60, 40});
      cancelButton->addAction(
          [weak](Control&) {
            if (auto me = weak.lock()) me->cancel();
          },
          Control::TouchUpInside);
      auto shutter = barButton("拍照", "imagePicker.shutter", {b.width() / 2 - 25, 5, 50, 50});
      shutter->setBackgroundColor(Color::white(0.85f, 1));
      shutter->setTitleColor(Color::black());
      // Half of the 50 pt side, which makes the square button a circle.
      shutter->layer().cornerRadius = 25;
      shutter->addAction(
          [weak](Control&) {
            if (auto me = weak.lock()) me->takePicture();
          },
          Control::TouchUpInside);
      bar->addSubview(cancelButton);
      bar->addSubview(shutter);
      content_->addSubview(bar);
    }
    return;
  }

  // The library: a bar and a grid of four photos a row.
  auto bar = std::make_shared<View>(Rect{0, 0, b.width(), 64});
  bar->setBackgroundColor(Color::white(0.15f, 1));
  // Inset by 80 on both sides, which keeps the text centred and clear of the cancel button: at
  // width 320 the title ends at 240 and the button starts at 250.
  auto title = std::make_shared<Label>(Rect{80, 20, b.width() - 160, 44});
  title->setText("照片");
  title->setTextColor(Color::white());
  title->setTextAlignment(TextAlignment::Center);
  bar->addSubview(title);
  auto cancelButton = barButton("取消", "imagePicker.cancel", {b.width() - 70, 20, 60, 44});
  cancelButton->addAction(
      [weak](Control&) {
        if (auto me = weak.lock()) me->cancel();
      },
      Control::TouchUpInside);
  bar->addSubview(cancelButton);
  content_->addSubview(bar);
  // Four photos with five gaps of 4 pt: a width of 320 gives sides of 75.
  const float side = (b.width() - 5 * 4) / 4;
  auto photos = pictures();
  if (photos.empty()) {
    // An empty grid would leave the person a black screen with no why.
    auto empty = std::make_shared<Label>(Rect{20, 64 + 40, b.width() - 40, 44});
    empty->setText(kNoPhotosText);
    empty->setAccessibilityIdentifier("imagePicker.empty");
    empty->setTextColor(Color::white(0.8f, 1));
    empty->setTextAlignment(TextAlignment::Center);
    content_->addSubview(empty);
  }
  for (size_t i = 0; i < photos.size(); ++i) {
    // With sides of 75, photo 5 is in column 1 of row 1, at x = 83 and y = 147. The first row
    // starts at 68, the bar's 64 plus one gap.
    const float x = 4 + static_cast<float>(i % 4) * (side + 4);
    const float y = 68 + static_cast<float>(i / 4) * (side + 4);
    auto thumb = Button::make(Button::Type::Custom, {x, y, side, side});
    thumb->setAccessibilityIdentifier("imagePicker.photo." + std::to_string(i));
    // A file that does not decode still gets its button, without a picture, so the numbering keeps
    // matching pictures().
    if (auto image = Image::fromFile(photos[i])) {
      auto picture = std::make_shared<ImageView>(Rect{0, 0, side, side});
      picture->setImage(image);
      picture->setContentMode(ContentMode::ScaleAspectFill);
      picture->setClipsToBounds(true);
      // Lets touches through to the thumb button beneath, which carries the action.
      picture->setUserInteractionEnabled(false);
      thumb->addSubview(picture);
    }
    thumb->addAction(
        [weak, i](Control&) {
          if (auto me = weak.lock()) me->pickPicture(i);
        },
        Control::TouchUpInside);
    content_->addSubview(thumb);
  }
}

}  // namespace pf
