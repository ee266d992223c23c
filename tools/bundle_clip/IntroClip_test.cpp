#include "tools/bundle_clip/IntroClip.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/media/MediaModule.h"

namespace intro_clip_test {

// The clip is H.264 and reads back as the player reads it: its length, its
// picture size, and pictures that move on from one second to the next
// (written beside the test for a look).
TEST(IntroClip, PlaysSixSecondsOfH264PicturesThatMoveOn) {
  const std::string path = pf::files::join(pf::Folders::tmp(), "video.mp4");
  std::string why;
  ASSERT_TRUE(bundle_clip::write(path, why)) << why;
  EXPECT_NE(pf::files::read(path)->find("avc1"), std::string::npos) << "an H.264 sample entry";

  std::mutex mutex;
  std::condition_variable changed;
  std::optional<pf::ClipFrame> shown;
  pf::ClipDecoder::Callbacks callbacks;
  callbacks.frame = [&](pf::ClipFrame frame) {
    std::lock_guard lock(mutex);
    shown = std::move(frame);
    changed.notify_all();
  };
  callbacks.wake = [] {};
  auto decoder = juyue_media_module()->openClip(path, callbacks, why);
  ASSERT_TRUE(decoder) << why;
  // Waits for news from the pipeline's threads, not for time.
  auto await = [&](const std::function<bool()>& done) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(20), done);
  };
  ASSERT_TRUE(await([&] { return shown.has_value(); })) << "the first picture";
  // The demuxer read the movie header before it gave the first picture.
  EXPECT_NEAR(decoder->duration(), 6, 0.01);
  EXPECT_TRUE(decoder->news().failure.empty());

  std::vector<uint32_t> previous;
  for (int second = 0; second < 6; ++second) {
    const double at = second + 0.5;
    {
      std::lock_guard lock(mutex);
      shown.reset();
    }
    decoder->seek(at);
    ASSERT_TRUE(await([&] { return shown && shown->at > at - 0.2; })) << second;
    std::lock_guard lock(mutex);
    EXPECT_EQ(shown->width, 640);
    EXPECT_EQ(shown->height, 360);
    pf::Image::fromPixels(shown->width, shown->height, shown->pixels)
        ->writePng("intro_clip_" + std::to_string(second) + ".png");
    if (!previous.empty()) {
      EXPECT_NE(shown->pixels, previous) << "second " << second;
    }
    previous = shown->pixels;
  }
}

}  // namespace intro_clip_test
