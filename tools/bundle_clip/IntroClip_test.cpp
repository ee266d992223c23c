#include "tools/bundle_clip/IntroClip.h"

#include <gtest/gtest.h>

#include "platform/ui/MovieFile.h"

namespace intro_clip_test {

// The clip reads back as the player reads it: its length, a picture every
// eighth of a second, and pictures that move on from one second to the
// next (written beside the test for a look).
TEST(IntroClip, PlaysSixSecondsOfPicturesThatMoveOn) {
  auto file = pf::MovieFile::parse(bundle_clip::clip());
  ASSERT_TRUE(file);
  EXPECT_DOUBLE_EQ(file->duration(), 6);
  EXPECT_EQ(file->frames().size(), 48u);
  EXPECT_EQ(file->pictureSize(), (pf::Size{640, 360}));
  pf::ImagePtr previous;
  for (int second = 0; second < 6; ++second) {
    auto index = file->frameIndexAt(second + 0.5);
    ASSERT_TRUE(index);
    pf::ImagePtr shown = file->picture(*index);
    ASSERT_TRUE(shown) << second;
    EXPECT_EQ(shown->pixelWidth(), 640);
    EXPECT_EQ(shown->pixelHeight(), 360);
    shown->writePng("intro_clip_" + std::to_string(second) + ".png");
    if (previous) {
      EXPECT_NE(shown->pixels(), previous->pixels()) << "second " << second;
    }
    previous = shown;
  }
}

}  // namespace intro_clip_test
