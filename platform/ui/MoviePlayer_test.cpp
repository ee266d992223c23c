#include "platform/ui/MoviePlayer.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/NotificationCenter.h"

namespace pf {
namespace movie_player_test {

std::string be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
std::string box(const std::string& type, const std::string& body) { return be32(8 + body.size()) + type + body; }

// An MP4 file of just the boxes that give its length.
std::string clip(uint32_t timescale, uint32_t duration) {
  std::string mvhd =
      std::string(4, '\0') + be32(0) + be32(0) + be32(timescale) + be32(duration) + std::string(80, '\0');
  return box("ftyp", "isom" + be32(512) + "isomiso2") + box("moov", box("mvhd", mvhd));
}

TEST(MoviePlayers, PlayForTheClipsLengthOnTheRunLoopClockThenSayTheyFinished) {
  auto clock = installManualClock(1000);
  const std::string path = files::join(Folders::tmp(), "video.mp4");
  ASSERT_TRUE(files::atomicWrite(path, clip(1000, 3500)));
  EXPECT_EQ(MoviePlayer::clipDuration(path), 3.5);

  auto player = std::make_shared<MoviePlayer>(path);
  int finished = 0;
  NotificationCenter::defaultCenter().addObserver(this, MoviePlayer::kPlaybackDidFinishNotification, player.get(),
                                                  [&](const Notification&) { ++finished; });
  player->setControlStyle(MoviePlayer::ControlStyle::Fullscreen);
  player->play();
  EXPECT_TRUE(player->isPlaying());
  RunLoop::main().advanceManualClock(*clock, 1003.4);
  EXPECT_EQ(finished, 0);
  RunLoop::main().advanceManualClock(*clock, 1003.6);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(player->isPlaying());

  // Stopped early: no notification.
  player->play();
  player->stop();
  RunLoop::main().advanceManualClock(*clock, 1010);
  EXPECT_EQ(finished, 1);
  NotificationCenter::defaultCenter().removeObserver(this);
}

TEST(MoviePlayers, FilesWithoutAMovieHeaderHaveNoLength) {
  const std::string dir = Folders::tmp();
  const std::vector<std::pair<std::string, std::string>> files = {
      {"empty.mp4", ""},
      {"text.mp4", "not a movie at all"},
      {"short.mp4", box("moov", box("mvhd", std::string(6, '\0')))},
      {"zero.mp4", clip(0, 10)},
      {"huge.mp4", be32(0xFFFFFFF0) + "moov"},
  };
  for (const auto& [name, bytes] : files) {
    const std::string path = files::join(dir, name);
    ASSERT_TRUE(files::atomicWrite(path, bytes));
    EXPECT_FALSE(MoviePlayer::clipDuration(path)) << name;
    EXPECT_EQ(std::make_shared<MoviePlayer>(path)->duration(), 0) << name;
  }
  EXPECT_FALSE(MoviePlayer::clipDuration(files::join(dir, "missing.mp4")));
}

}  // namespace movie_player_test
}  // namespace pf
