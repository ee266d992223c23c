/*
 * Checks format choice, saving and loading, scaling and lookup order against real files and small
 * one-colour images. Formats are recognised from the first bytes of the written file, not from its
 * name. Theme lookups go through a process-wide callback, which the fixture clears after each test
 * so that the next one starts without a theme.
 */
#include "Classes/AppEgine/Core/Other/ImageHelper.h"

#include <gtest/gtest.h>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"

namespace image_helper_test {

class ImageHelperTest : public ::testing::Test {
 protected:
  // The callback set in a test may capture its local variables by reference, so it must not stay
  // installed once the test is over.
  void TearDown() override { ImageHelper::setThemeImageSource({}); }
};

// rfind with position 0 can match only at the start, which makes it a prefix test.
bool isPng(const std::string& bytes) { return bytes.rfind("\x89PNG", 0) == 0; }
bool isJpeg(const std::string& bytes) { return bytes.rfind("\xFF\xD8", 0) == 0; }

TEST_F(ImageHelperTest, WritesPngOnlyForALowerCasePngExtension) {
  auto image = pf::Image::filled(pf::Color::green(), {3, 2});
  const std::string dir = pf::Folders::tmp();
  struct Case {
    const char* name;
    bool png;
  };
  // "png" has no dot and the last extension of "a.png.bak" is "bak", so both become JPEG; "a.PNG"
  // shows that case matters.
  for (const Case& c : {Case{"a.png", true}, Case{"a.PNG", false}, Case{"a.jpg", false}, Case{"png", false},
                        Case{"a.png.bak", false}}) {
    // The file "a.png" stays in the folder and serves further down as a parent that is not a
    // folder.
    const std::string path = pf::files::join(dir, c.name);
    ASSERT_TRUE(ImageHelper::writeImage(image, path)) << c.name;
    const std::string bytes = pf::files::read(path).value_or("");
    EXPECT_EQ(isPng(bytes), c.png) << c.name;
    EXPECT_EQ(isJpeg(bytes), !c.png) << c.name;
  }
  EXPECT_FALSE(ImageHelper::writeImage(nullptr, pf::files::join(dir, "n.png")));
  EXPECT_FALSE(ImageHelper::writeImage(image, ""));
  // A write that fails (the parent is a file) answers false.
  EXPECT_FALSE(ImageHelper::writeImage(image, pf::files::join(dir, "a.png/x.png")));
}

TEST_F(ImageHelperTest, DocumentsFolderRoundTrip) {
  EXPECT_EQ(ImageHelper::documentFolderPath(), pf::files::join(pf::Folders::home(), "Documents"));
  std::vector<std::string> log;
  // The sink captures the local vector by reference, so the previous sink has to be back before
  // the vector goes. It is restored ahead of the first ASSERT, which would leave the test early on
  // failure.
  auto previous = pf::setLogSink([&](std::string_view line) { log.emplace_back(line); });
  auto image = pf::Image::filled(pf::Color::blue(), {5, 5});
  ImageHelper::saveImage(image, "photo_3.png");
  ImageHelper::saveImage(nullptr, "none.png");
  pf::setLogSink(previous);
  ASSERT_EQ(log.size(), 2u);
  // The name ends in ".png", so the logged length is also that of the stored data.
  EXPECT_EQ(log[0], "保存成功," + std::to_string(image->pngData().size()));
  EXPECT_EQ(log[1], "保存失败！,0");
  auto back = ImageHelper::getImageFromDocumentByImgName("photo_3.png");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->pixelAt(2, 2), pf::Color::blue());
  EXPECT_EQ(ImageHelper::getImageFromDocumentByImgName("absent.png"), nullptr);
}

TEST_F(ImageHelperTest, ScalesToExactlyTheSize) {
  auto image = pf::Image::filled(pf::Color::red(), {10, 4}, 2);
  // Width shrinks from 10 to 6 while height grows from 4 to 6, so keeping the aspect ratio would
  // leave part of the target unpainted.
  auto scaled = ImageHelper::imageWithImageSimple(image, {6, 6});
  ASSERT_NE(scaled, nullptr);
  EXPECT_EQ(scaled->scale(), 1.0f);
  EXPECT_EQ(scaled->pixelWidth(), 6);
  EXPECT_EQ(scaled->pixelHeight(), 6);
  EXPECT_EQ(scaled->pixelAt(0, 5), pf::Color::red());  // stretched, aspect not kept
  EXPECT_EQ(ImageHelper::imageWithImageSimple(nullptr, {6, 6}), nullptr);
  EXPECT_EQ(ImageHelper::imageWithImageSimple(image, {0, 6}), nullptr);
}

TEST_F(ImageHelperTest, ThemeImageFirstThenBundle) {
  EXPECT_EQ(ImageHelper::localImage("no-such-image-anywhere"), nullptr);
  auto themed = pf::Image::filled(pf::Color::yellow(), {1, 1});
  // Answers null for other names, which sends the last lookup on to the bundle.
  ImageHelper::setThemeImageSource([&](const std::string& name) { return name == "tab_icon" ? themed : nullptr; });
  // Compares pointers: the theme's own image object is handed out, not a copy.
  EXPECT_EQ(ImageHelper::localImage("tab_icon"), themed);
  EXPECT_EQ(ImageHelper::localImage("no-such-image-anywhere"), nullptr);
}

}  // namespace image_helper_test
