#include "platform/ui/MoviePlayer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/MovieFile.h"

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

std::shared_ptr<View> byId(const std::shared_ptr<View>& root, const std::string& id) {
  if (root->accessibilityIdentifier() == id) return root;
  for (auto& v : root->subviews()) {
    if (auto found = byId(v, id)) return found;
  }
  return nullptr;
}

// The texts of the shown labels, in view order.
void shownTexts(const std::shared_ptr<View>& root, std::vector<std::string>& out) {
  if (root->isHidden()) return;
  if (auto label = std::dynamic_pointer_cast<Label>(root)) out.push_back(label->text());
  for (auto& v : root->subviews()) shownTexts(v, out);
}

void tap(const std::shared_ptr<View>& control) {
  ASSERT_TRUE(control);
  std::static_pointer_cast<Control>(control)->sendActionsForControlEvents(Control::TouchUpInside);
}

// Red, green and blue, a second each.
class ClipPlayers : public ::testing::Test {
 protected:
  void SetUp() override {
    clock = installManualClock(1000);
    std::vector<std::string> pictures;
    for (const Color& c : {Color::red(), Color::green(), Color::blue()})
      pictures.push_back(Image::filled(c, {32, 18})->jpegData(0.9f));
    path = files::join(Folders::tmp(), "video.mp4");
    ASSERT_TRUE(files::atomicWrite(path, MovieFile::write(pictures, {32, 18}, 1)));
    player = std::make_shared<MoviePlayer>(path);
    player->setControlStyle(MoviePlayer::ControlStyle::Fullscreen);
    player->view()->setFrame({0, 0, 320, 480});
    NotificationCenter::defaultCenter().addObserver(this, MoviePlayer::kPlaybackDidFinishNotification, player.get(),
                                                    [&](const Notification&) { ++finished; });
  }
  void TearDown() override { NotificationCenter::defaultCenter().removeObserver(this); }

  // The colour in the middle of the picture.
  Color middle() {
    ImagePtr shot = player->view()->snapshot();
    return shot->pixelAt(shot->pixelWidth() / 2, shot->pixelHeight() / 2);
  }
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    shownTexts(player->view(), out);
    return out;
  }

  std::shared_ptr<ManualClock> clock;
  std::string path;
  std::shared_ptr<MoviePlayer> player;
  int finished = 0;
};

TEST_F(ClipPlayers, ShowThePictureOfTheMomentWithTheTimesPlayedAndLeft) {
  EXPECT_DOUBLE_EQ(player->duration(), 3);
  EXPECT_GT(middle().r, 0.8f) << "the first picture before playing";
  player->play();
  RunLoop::main().advanceManualClock(*clock, 1001.5);
  EXPECT_GT(middle().g, 0.8f);
  const auto shown = texts();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "0:01"), shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "-0:02"), shown.end());
  EXPECT_EQ(std::static_pointer_cast<Button>(byId(player->view(), "movie.play"))->titleForState(Control::Normal),
            "暂停");
  RunLoop::main().advanceManualClock(*clock, 1002.5);
  EXPECT_GT(middle().b, 0.8f);
  player->view()->snapshot()->writePng("movie_player_fullscreen.png");
  RunLoop::main().advanceManualClock(*clock, 1003.1);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(player->isPlaying());
}

TEST_F(ClipPlayers, PauseHoldsThePictureAndDoneEndsTheClip) {
  player->play();
  RunLoop::main().advanceManualClock(*clock, 1000.5);
  tap(byId(player->view(), "movie.play"));
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(std::static_pointer_cast<Button>(byId(player->view(), "movie.play"))->titleForState(Control::Normal),
            "播放");
  RunLoop::main().advanceManualClock(*clock, 1010);
  EXPECT_GT(middle().r, 0.8f) << "paused on the first picture";
  EXPECT_EQ(finished, 0);
  tap(byId(player->view(), "movie.play"));
  RunLoop::main().advanceManualClock(*clock, 1011);
  EXPECT_GT(middle().g, 0.8f) << "on again from where it stood";
  EXPECT_NEAR(player->currentPlaybackTime(), 1.5, 1e-9);

  tap(byId(player->view(), "movie.back"));
  EXPECT_EQ(finished, 1) << "done ends the clip as its end does";
  EXPECT_FALSE(player->isPlaying());
  RunLoop::main().advanceManualClock(*clock, 1020);
  EXPECT_EQ(finished, 1);
}

TEST_F(ClipPlayers, ShowOnlyTheControlsOfTheirStyle) {
  struct Case {
    MoviePlayer::ControlStyle style;
    bool done, play;
  };
  for (const Case& c :
       {Case{MoviePlayer::ControlStyle::Fullscreen, true, true}, Case{MoviePlayer::ControlStyle::Embedded, false, true},
        Case{MoviePlayer::ControlStyle::None, false, false}}) {
    player->setControlStyle(c.style);
    auto shown = [&](const char* id) {
      for (auto v = byId(player->view(), id); v; v = v->superview()) {
        if (v->isHidden()) return false;
      }
      return true;
    };
    EXPECT_EQ(shown("movie.back"), c.done) << static_cast<int>(c.style);
    EXPECT_EQ(shown("movie.play"), c.play) << static_cast<int>(c.style);
  }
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
