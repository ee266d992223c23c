/*
 * Tests an image picker that reads its pictures from folders on disk: each test writes PNG files,
 * makes pickers and drives them by method calls instead of touches. A recording delegate collects
 * the pictures and cancels that the pickers report, and the assertions read them back from it. Two
 * depth-first searches find the preview image and the empty-library label inside the picker's view
 * tree. The folders and the camera's position outlast a single picker, so the order of writes,
 * shots and new pickers matters throughout.
 */
#include "platform/ui/ImagePickerController.h"

#include <gtest/gtest.h>

#include "platform/foundation/Files.h"
#include "platform/ui/Label.h"

namespace image_picker_controller_test {

using pf::ImagePickerController;

struct Picks : pf::ImagePickerControllerDelegate {
  std::vector<pf::ImagePickerInfo> picked;
  int cancels = 0;
  void imagePickerController(ImagePickerController&, const pf::ImagePickerInfo& info) override {
    picked.push_back(info);
  }
  void imagePickerControllerDidCancel(ImagePickerController&) override { ++cancels; }
};

// ASSERT_TRUE returns from the function it stands in, so this helper must return void. A failed
// write is reported, but the calling test runs on.
void writePng(const std::string& folder, const std::string& name, pf::Size size) {
  ASSERT_TRUE(pf::files::makeDirs(folder));
  ASSERT_TRUE(pf::Image::filled(pf::Color::gray(), size)->writePng(pf::files::join(folder, name)));
}

// The first image view under the view, depth first.
std::shared_ptr<pf::ImageView> imageViewIn(const std::shared_ptr<pf::View>& view) {
  if (auto image = std::dynamic_pointer_cast<pf::ImageView>(view)) return image;
  for (const auto& sub : view->subviews()) {
    if (auto image = imageViewIn(sub)) return image;
  }
  return nullptr;
}

TEST(ImagePickerController, CamerasTakeTheirFolderInTurnAndTheLibraryPicksByIndex) {
  using Device = ImagePickerController::CameraDevice;
  // Written b before a, with different widths, so that the widths picked later show the order is
  // by name and not by time of writing.
  writePng(ImagePickerController::cameraFolder(Device::Rear), "b.png", {30, 20});
  writePng(ImagePickerController::cameraFolder(Device::Rear), "a.png", {10, 20});
  // Not a picture: the count of 2 below shows that the camera passes it over.
  pf::files::atomicWrite(pf::files::join(ImagePickerController::cameraFolder(Device::Rear), "notes.txt"), "x");
  writePng(ImagePickerController::photoLibraryFolder(), "p.png", {5, 5});
  auto picks = std::make_shared<Picks>();
  auto camera = std::make_shared<ImagePickerController>();
  camera->setDelegate(picks);
  camera->setSourceType(ImagePickerController::SourceType::Camera);
  EXPECT_EQ(camera->pictures().size(), 2u);
  // Three shots from two files wrap round: a, b, then a again.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(camera->takePicture());
  // A new picker goes on where the last one stopped.
  auto again = std::make_shared<ImagePickerController>();
  again->setDelegate(picks);
  again->setSourceType(ImagePickerController::SourceType::Camera);
  ASSERT_TRUE(again->takePicture());
  std::vector<float> widths;
  for (auto& p : picks->picked) widths.push_back(p.originalImage->size().width);
  // a, b, a from the first picker, then b from the second. Had the position belonged to the
  // picker, the last width would be 10.
  EXPECT_EQ(widths, (std::vector<float>{10, 30, 10, 30}));
  EXPECT_EQ(picks->picked[0].mediaType, "public.image");
  EXPECT_EQ(picks->picked[0].editedImage, nullptr);

  // The front camera has no pictures: a test card, which its screen shows
  // before it is taken.
  camera->setCameraDevice(Device::Front);
  auto preview = imageViewIn(camera->view());
  ASSERT_TRUE(preview && preview->image());
  EXPECT_EQ(preview->image()->size(), (pf::Size{480, 640}));
  ASSERT_TRUE(camera->takePicture());
  EXPECT_EQ(picks->picked.back().originalImage->size(), (pf::Size{480, 640}));

  auto library = std::make_shared<ImagePickerController>();
  library->setDelegate(picks);
  library->setAllowsEditing(true);
  EXPECT_FALSE(library->takePicture());
  // The library holds one picture, so index 1 is just past the end and picks nothing.
  EXPECT_FALSE(library->pickPicture(1));
  ASSERT_TRUE(library->pickPicture(0));
  // Compares pointers: with editing allowed, the edited image is the very same object as the
  // original.
  EXPECT_EQ(picks->picked.back().editedImage, picks->picked.back().originalImage);
  library->cancel();
  EXPECT_EQ(picks->cancels, 1);
}

// The label under the view showing the text, depth first.
std::shared_ptr<pf::Label> labelIn(const std::shared_ptr<pf::View>& view, const std::string& text) {
  if (auto label = std::dynamic_pointer_cast<pf::Label>(view); label && label->text() == text) return label;
  for (const auto& sub : view->subviews()) {
    if (auto label = labelIn(sub, text)) return label;
  }
  return nullptr;
}

// Needs the library folder to hold no pictures at the start.
TEST(ImagePickerController, AnEmptyLibrarySaysSoAndAFullOneDoesNot) {
  auto library = std::make_shared<ImagePickerController>();
  auto empty = labelIn(library->view(), ImagePickerController::kNoPhotosText);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->accessibilityIdentifier(), "imagePicker.empty");
  EXPECT_FALSE(library->pickPicture(0));

  writePng(ImagePickerController::photoLibraryFolder(), "p.png", {5, 5});
  // Made after the file is written, so the check does not rest on the first picker noticing a
  // change in its folder.
  auto filled = std::make_shared<ImagePickerController>();
  EXPECT_FALSE(labelIn(filled->view(), ImagePickerController::kNoPhotosText));
}

}  // namespace image_picker_controller_test
