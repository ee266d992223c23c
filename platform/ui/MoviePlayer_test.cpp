/*
 * Tests the movie player against the real decoder by colour: the fixture writes a one-second clip
 * that is red, then green, then blue, so the middle pixel of a view snapshot tells which third is
 * showing. Tests wait on the main run loop for such a state, drive the player through its methods
 * or by sending touch events to its buttons, and compare its state, its labels and a count of
 * finished notifications. One test puts a wrapping media module in place of the built-in one to
 * fix the order in which a seek and its picture arrive; the failure test moves a manual clock
 * instead of waiting out the delay.
 */
#include "platform/ui/MoviePlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MediaModule.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace pf {
namespace movie_player_test {

// The pipeline plays in real time: the tests wait for what it shows, for at
// most this long.
constexpr double kPatience = 20;

// Spins the main run loop while polling the condition, so work queued for the main thread gets
// done between checks. Callers assert on the result, since a wait that runs out of patience has to
// fail the test.
bool waitFor(const std::function<bool()>& done) { return RunLoop::main().runUntil(done, kPatience); }

// Red, green and blue, a third of a second each, as an H.264 MP4 file.
std::string writeClip() {
  // The module is registered here, before any player opens a clip; as the fixture calls this in
  // SetUp, every test starts out with the built-in one.
  MediaModule::useBuiltIn(juyue_media_module());
  std::vector<ClipFrame> pictures;
  for (uint32_t argb : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}) {
    // Three pictures per colour make nine, and at the 9 pictures a second passed below that is one
    // second: red from 0, green from 3/9 = 0.33 s, blue from 6/9 = 0.67 s.
    for (int i = 0; i < 3; ++i) pictures.push_back({64, 48, std::vector<uint32_t>(64 * 48, argb), 0});
  }
  const std::string path = files::join(Folders::tmp(), "video.mp4");
  std::string why;
  EXPECT_TRUE(juyue_media_module()->writeClip(path, pictures, 9, why)) << why;
  return path;
}

// Searches depth first, the root included, and returns the first match or null. Hidden views are
// found too, so finding a control does not show that it is visible.
std::shared_ptr<View> byId(const std::shared_ptr<View>& root, const std::string& id) {
  if (root->accessibilityIdentifier() == id) return root;
  for (auto& v : root->subviews()) {
    if (auto found = byId(v, id)) return found;
  }
  return nullptr;
}

// The texts of the shown labels, in view order.
void shownTexts(const std::shared_ptr<View>& root, std::vector<std::string>& out) {
  // A hidden view cuts off its whole subtree, so a label inside a hidden bar is left out even when
  // the label itself is not hidden.
  if (root->isHidden()) return;
  if (auto label = std::dynamic_pointer_cast<Label>(root)) out.push_back(label->text());
  for (auto& v : root->subviews()) shownTexts(v, out);
}

void tap(const std::shared_ptr<View>& control) {
  // Inside a helper this assertion returns from the helper alone; it keeps a null control from
  // being dereferenced below, while the calling test goes on.
  ASSERT_TRUE(control);
  std::static_pointer_cast<Control>(control)->sendActionsForControlEvents(Control::TouchUpInside);
}

// The built-in module, but each seek returns only once the picture it
// lands on was handed over, as a streaming thread may do on a busy machine
// before the seek call returns.
class SeeksHandOverFirst : public MediaModule {
 public:
  std::unique_ptr<ClipDecoder> openClip(const std::string& path, ClipDecoder::Callbacks callbacks,
                                        std::string& why) override {
    auto handed = std::make_shared<Handed>();
    // Wraps the player's own callback. The time is read before the frame is moved away, and the
    // picture is passed on before it is recorded, so a seek woken by the record knows that the
    // player's callback has already returned. The lock is taken only afterwards, so the player's
    // callback never runs under it.
    callbacks.frame = [handed, shown = std::move(callbacks.frame)](ClipFrame frame) {
      const double at = frame.at;
      shown(std::move(frame));
      std::lock_guard lock(handed->mutex);
      handed->at.push_back(at);
      handed->arrived.notify_all();
    };
    auto real = juyue_media_module()->openClip(path, std::move(callbacks), why);
    return real ? std::make_unique<Decoder>(std::move(real), handed) : nullptr;
  }
  bool writeClip(const std::string& path, const std::vector<ClipFrame>& pictures, int framesPerSecond,
                 std::string& why) override {
    return juyue_media_module()->writeClip(path, pictures, framesPerSecond, why);
  }

 private:
  // Shared by the frame callback and the decoder wrapper through a shared_ptr, so it stays alive
  // for whichever of the two lasts longer. The mutex guards the list of times.
  struct Handed {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<double> at;  // the clip times of the pictures handed over
  };
  class Decoder : public ClipDecoder {
   public:
    Decoder(std::unique_ptr<ClipDecoder> real, std::shared_ptr<Handed> handed)
        : real_(std::move(real)), handed_(std::move(handed)) {}
    void play() override { real_->play(); }
    void pause() override { real_->pause(); }
    void seek(double seconds) override {
      std::unique_lock lock(handed_->mutex);
      // Remembers how many pictures came before the seek, so an older one with a similar time
      // cannot satisfy the wait. The lock is let go during the real seek because the frame
      // callback needs it to record a picture.
      const size_t before = handed_->at.size();
      lock.unlock();
      real_->seek(seconds);
      lock.lock();
      // Gives up after ten seconds and returns from the seek all the same; the test's own wait
      // then decides the outcome.
      handed_->arrived.wait_for(lock, std::chrono::seconds(10), [&] {
        // Pictures lie 1/9 = 0.111 s apart, so 0.12 accepts a neighbour of the target: a seek to
        // 0.5 may land on 0.444 or 0.556. The range is built anew at each check, as the list may
        // have grown and moved.
        return std::any_of(handed_->at.begin() + static_cast<ptrdiff_t>(before), handed_->at.end(),
                           [&](double at) { return std::abs(at - seconds) < 0.12; });  // within a picture of it
      });
    }
    double duration() override { return real_->duration(); }
    double position() override { return real_->position(); }
    ClipNews news() override { return real_->news(); }

   private:
    std::unique_ptr<ClipDecoder> real_;
    std::shared_ptr<Handed> handed_;
  };
};

class ClipPlayers : public ::testing::Test {
 protected:
  void SetUp() override { path = writeClip(); }
  // The observer's callback counts into this fixture, so it must be gone before the fixture is.
  void TearDown() override { NotificationCenter::defaultCenter().removeObserver(this); }

  std::shared_ptr<MoviePlayer> open(const std::string& file) {
    auto player = std::make_shared<MoviePlayer>(file);
    player->setControlStyle(MoviePlayer::ControlStyle::Fullscreen);
    player->view()->setFrame({0, 0, 320, 480});
    // Players opened in one test all count into the same counter, with the fixture as the observer
    // to remove.
    NotificationCenter::defaultCenter().addObserver(this, MoviePlayer::kPlaybackDidFinishNotification, player.get(),
                                                    [&](const Notification&) { ++finished; });
    return player;
  }
  // The colour in the middle of the picture.
  static Color middle(const MoviePlayer& player) {
    ImagePtr shot = player.view()->snapshot();
    return shot->pixelAt(shot->pixelWidth() / 2, shot->pixelHeight() / 2);
  }
  static std::vector<std::string> texts(const MoviePlayer& player) {
    std::vector<std::string> out;
    shownTexts(player.view(), out);
    return out;
  }
  static bool shows(const MoviePlayer& player, const std::string& text) {
    const auto shown = texts(player);
    return std::find(shown.begin(), shown.end(), text) != shown.end();
  }
  static std::string playTitle(const MoviePlayer& player) {
    return std::static_pointer_cast<Button>(byId(player.view(), "movie.play"))
        ->titleForState(Control::Normal)
        .value_or("");
  }

  std::string path;
  int finished = 0;
};

TEST_F(ClipPlayers, ShowEachPictureAsThePipelinePlaysItThenSayTheyFinished) {
  auto player = open(path);
  ASSERT_TRUE(waitFor([&] { return player->duration() > 0 && middle(*player).r > 0.7f; }))
      << "the first picture before playing";
  EXPECT_NEAR(player->duration(), 1, 0.05);
  EXPECT_EQ(player->currentPlaybackTime(), 0);
  EXPECT_TRUE(shows(*player, "-0:01"));
  player->play();
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(playTitle(*player), "暂停");
  ASSERT_TRUE(waitFor([&] { return middle(*player).g > 0.7f; }));
  // The first green picture stands at 0.33 s, so 0.2 leaves some slack while still ruling out a
  // position stuck at the start.
  EXPECT_GT(player->currentPlaybackTime(), 0.2);
  ASSERT_TRUE(waitFor([&] { return middle(*player).b > 0.7f; }));
  player->view()->snapshot()->writePng("movie_player_fullscreen.png");
  EXPECT_EQ(finished, 0);
  ASSERT_TRUE(waitFor([&] { return finished == 1; }));
  EXPECT_FALSE(player->isPlaying());
  // At the end the position is the full length, not the 8/9 s at which the last picture starts.
  EXPECT_EQ(player->currentPlaybackTime(), player->duration());
  EXPECT_EQ(playTitle(*player), "播放");

  // Played again after its end: from the start, to its end once more.
  player->play();
  ASSERT_TRUE(waitFor([&] { return finished == 2; }));
}

TEST_F(ClipPlayers, PauseHoldsTheClipAndDoneEndsIt) {
  auto player = open(path);
  player->play();
  ASSERT_TRUE(waitFor([&] { return middle(*player).g > 0.7f; }));
  tap(byId(player->view(), "movie.play"));
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(playTitle(*player), "播放");
  tap(byId(player->view(), "movie.play"));
  EXPECT_TRUE(player->isPlaying());
  ASSERT_TRUE(waitFor([&] { return middle(*player).b > 0.7f; }));

  tap(byId(player->view(), "movie.back"));
  // Checked without running the loop in between: the notification is posted within the tap itself.
  EXPECT_EQ(finished, 1) << "done ends the clip as its end does";
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(player->currentPlaybackTime(), 0);
  // The position is back at 0 at once, but the red picture has to come from the decoder, hence the
  // wait. The count is checked again after it, to catch a second notification.
  EXPECT_TRUE(waitFor([&] { return middle(*player).r > 0.7f; })) << "back on the first picture";
  EXPECT_EQ(finished, 1);
}

// The picture a seek lands on shows, though it came before the seek
// returned: 完成 after the clip's last colour, and a start time set before
// playing.
TEST_F(ClipPlayers, ShowThePictureASeekLandsOnWhenItCameFirst) {
  SeeksHandOverFirst prompt;
  MediaModule::useBuiltIn(&prompt);
  auto player = open(path);
  ASSERT_TRUE(waitFor([&] { return player->duration() > 0 && middle(*player).r > 0.7f; }));
  player->play();
  ASSERT_TRUE(waitFor([&] { return middle(*player).b > 0.7f; }));
  tap(byId(player->view(), "movie.back"));
  EXPECT_TRUE(waitFor([&] { return middle(*player).r > 0.7f; })) << "back on the first picture";

  auto later = open(path);
  ASSERT_TRUE(waitFor([&] { return later->duration() > 0 && middle(*later).r > 0.7f; }));
  later->setInitialPlaybackTime(0.5);
  // Both pictures next to 0.5 s, at 0.444 and 0.556, are green, so either one will do.
  EXPECT_TRUE(waitFor([&] { return middle(*later).g > 0.7f; })) << "on the picture at 0.5 s";
  // The players go first and queued work is drained; only then is the built-in module put back,
  // before the wrapper leaves scope.
  later.reset();
  player.reset();
  RunLoop::main().drain();
  MediaModule::useBuiltIn(juyue_media_module());
}

TEST_F(ClipPlayers, ShowOnlyTheControlsOfTheirStyle) {
  auto player = open(path);
  struct Case {
    MoviePlayer::ControlStyle style;
    bool done, play;
  };
  for (const Case& c :
       {Case{MoviePlayer::ControlStyle::Fullscreen, true, true}, Case{MoviePlayer::ControlStyle::Embedded, false, true},
        Case{MoviePlayer::ControlStyle::None, false, false}}) {
    player->setControlStyle(c.style);
    auto shown = [&](const char* id) {
      // Walks up through the superviews, since a button may be hidden by the bar that holds it
      // rather than by its own flag.
      for (auto v = byId(player->view(), id); v; v = v->superview()) {
        if (v->isHidden()) return false;
      }
      return true;
    };
    EXPECT_EQ(shown("movie.back"), c.done) << static_cast<int>(c.style);
    EXPECT_EQ(shown("movie.play"), c.play) << static_cast<int>(c.style);
  }
}

// A damaged or unknown file says it cannot be played and, asked to play,
// ends a moment later as a clip's end does.
TEST_F(ClipPlayers, ThatCannotPlayTheirFileSaySoAndClose) {
  auto clock = installManualClock(1000);
  const std::string clip = *files::read(path);
  const std::string dir = Folders::tmp();
  // A case without bytes writes no file, which leaves the path missing; empty bytes make a file of
  // no length.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"truncated.mp4", clip.substr(0, clip.size() / 2)},
      {"text.mp4", std::string("not a movie at all")},
      {"empty.mp4", std::string()},
      {"missing.mp4", std::nullopt},
  };
  double at = 1000;
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    const std::string file = files::join(dir, name);
    if (bytes) {
      ASSERT_TRUE(files::atomicWrite(file, *bytes));
    }
    finished = 0;
    auto player = open(file);
    player->play();
    ASSERT_TRUE(waitFor([&] { return player->failed(); }));
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(shows(*player, MoviePlayer::kCannotPlay));
    EXPECT_TRUE(shows(*player, "--:--")) << "no length, no time left";
    if (name == "truncated.mp4") player->view()->snapshot()->writePng("movie_player_cannot_play.png");
    // Stops 0.1 s short of the delay, at 1001.9 in the first case, where nothing may have been
    // posted; the next step reaches 1002.1 and passes it. The time carries on into the next case,
    // as the clock is shared.
    RunLoop::main().advanceManualClock(*clock, at += MoviePlayer::kFailureShownFor - 0.1);
    EXPECT_EQ(finished, 0);
    RunLoop::main().advanceManualClock(*clock, at += 0.2);
    EXPECT_EQ(finished, 1);
    NotificationCenter::defaultCenter().removeObserver(this);
  }
  // The clip itself plays.
  auto playable = open(path);
  EXPECT_TRUE(waitFor([&] { return playable->duration() > 0; }));
  EXPECT_FALSE(playable->failed());
}

// The pipeline's threads stop when the player goes or the application
// terminates, also while pictures are on their way to the main thread.
TEST_F(ClipPlayers, StopTheirPipelineWhenTheyGoOrTheApplicationTerminates) {
  auto player = open(path);
  player->play();
  ASSERT_TRUE(waitFor([&] { return middle(*player).g > 0.7f; }));
  NotificationCenter::defaultCenter().post(Application::kWillTerminateNotification, nullptr);
  // No loop runs between the post and this check, so the player has to stop within the
  // notification. Draining afterwards lets pictures already queued arrive at a stopped player.
  EXPECT_FALSE(player->isPlaying());
  RunLoop::main().drain();

  auto other = open(path);
  other->play();
  ASSERT_TRUE(waitFor([&] { return middle(*other).g > 0.7f; }));
  // Dropped in mid-play, so the drain that follows runs whatever was still queued for a player
  // that is gone.
  other.reset();
  RunLoop::main().drain();
  // Covers both players: neither termination nor destruction counts as the clip finishing.
  EXPECT_EQ(finished, 0);
}

}  // namespace movie_player_test
}  // namespace pf
