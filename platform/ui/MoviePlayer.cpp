/*
 * Plays a clip in its own view with controls on top. The decoder's threads hand pictures and
 * wake-ups to a shared relay, which passes them on through the main run loop; there the player
 * updates its position, length and playing flag, and show() copies these to the screen. Posted
 * calls hold the relay and not the player, so one that arrives after the player is gone finds a
 * null pointer and does nothing. The clip's end, the done button and playing a clip that failed
 * all lead to the playback-finished notification.
 */
#include "platform/ui/MoviePlayer.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MediaModule.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/StatusBar.h"

namespace pf {

namespace {

constexpr float kTopBar = 44;
constexpr float kBottomBar = 54;

// "m:ss", after the sign.
std::string clock(double seconds, const char* sign = "") {
  // Part seconds are cut off and negative times become 0, so 75.9 gives "1:15".
  const long whole = std::max(0L, static_cast<long>(seconds));
  return format("%s%ld:%02ld", sign, whole / 60, whole % 60);
}

std::shared_ptr<Label> timeLabel(TextAlignment alignment) {
  auto label = std::make_shared<Label>();
  label->setTextColor(Color::white());
  label->setFont(Font::systemFont(12));
  label->setTextAlignment(alignment);
  return label;
}

std::shared_ptr<View> bar() {
  auto view = std::make_shared<View>();
  view->setBackgroundColor(Color::white(0, 0.6f));
  return view;
}

}  // namespace

// Black, with the picture of the moment (or why there is none) under the
// controls.
class MoviePlayer::Screen : public View {
 public:
  explicit Screen(MoviePlayer* player) : player_(player) {
    setBackgroundColor(Color::black());
    picture_ = std::make_shared<ImageView>();
    picture_->setContentMode(ContentMode::ScaleAspectFit);
    addSubview(picture_);
    failure_ = std::make_shared<Label>();
    failure_->setText(kCannotPlay);
    failure_->setTextColor(Color::white());
    failure_->setTextAlignment(TextAlignment::Center);
    failure_->setHidden(true);
    addSubview(failure_);

    // Both bars are added after the picture and the failure text, so they lie over them.
    top_ = bar();
    done_ = Button::make(Button::Type::Custom);
    done_->setTitle("完成");
    done_->setTitleColor(Color::white());
    done_->setAccessibilityIdentifier("movie.back");
    done_->addAction(
        [this](Control&) {
          if (player_) player_->done();
        },
        Control::TouchUpInside);
    top_->addSubview(done_);
    addSubview(top_);

    bottom_ = bar();
    playPause_ = Button::make(Button::Type::Custom);
    playPause_->setTitleColor(Color::white());
    playPause_->setAccessibilityIdentifier("movie.play");
    playPause_->addAction(
        [this](Control&) {
          if (!player_) return;
          if (player_->isPlaying()) {
            player_->pause();
          } else {
            player_->play();
          }
        },
        Control::TouchUpInside);
    bottom_->addSubview(playPause_);
    addSubview(bottom_);

    // These three get no superview here; setStyle() puts them on a bar, so it has to run once
    // before the screen is complete.
    played_ = timeLabel(TextAlignment::Right);
    left_ = timeLabel(TextAlignment::Left);
    progress_ = std::make_shared<ProgressView>();
    progress_->setTrackTintColor(Color::white(1, 0.35f));
    progress_->setProgressTintColor(Color::white());
  }

  void setStyle(ControlStyle style) {
    style_ = style;
    top_->setHidden(style != ControlStyle::Fullscreen);
    bottom_->setHidden(style == ControlStyle::None);
    // The times and the progress sit on the top bar when there is one.
    auto& times = style == ControlStyle::Fullscreen ? top_ : bottom_;
    // Adding a view to another bar takes it off the one it was on. With the style None they go to
    // the bottom bar and are hidden along with it.
    for (const std::shared_ptr<View>& view : std::initializer_list<std::shared_ptr<View>>{played_, progress_, left_})
      times->addSubview(view);
    setNeedsLayout();
  }

  void layoutSubviews() override {
    const Rect b = bounds();
    const float w = b.width();
    // The full screen's top bar starts below the status bar.
    const float below = StatusBar::height();
    picture_->setFrame(b);
    failure_->setFrame({0, b.height() / 2 - 20, w, 40});
    top_->setFrame({0, 0, w, below + kTopBar});
    bottom_->setFrame({0, b.height() - kBottomBar, w, kBottomBar});
    done_->setFrame({6, below + 7, 52, 30});
    if (style_ == ControlStyle::Fullscreen) {
      playPause_->setFrame({w / 2 - 30, 7, 60, 40});
      played_->setFrame({62, below, 40, kTopBar});
      // The bar fills what the two times leave: at a width of 320 it is 320 − 108 − 52 = 160 wide
      // and ends at 268, before the time left at 274. Narrow views get 0 rather than a negative
      // width.
      progress_->setFrame({108, below + kTopBar / 2 - 1, std::max(0.0f, w - 108 - 52), 2});
      left_->setFrame({w - 46, below, 44, kTopBar});
    } else {
      playPause_->setFrame({6, 7, 52, 40});
      played_->setFrame({62, 0, 40, kBottomBar});
      progress_->setFrame({108, kBottomBar / 2 - 1, std::max(0.0f, w - 108 - 52), 2});
      left_->setFrame({w - 46, 0, 44, kBottomBar});
    }
  }

  // Time played rounds down and time left rounds up, so they add up to a length of whole seconds:
  // 2.4 s into 10 s reads 0:02 and -0:08. The small amount taken off first keeps a rounding error
  // such as 8.0000001 from showing as 9.
  void show(double at, double length, bool playing, bool failed) {
    failure_->setHidden(!failed);
    played_->setText(clock(at));
    // Until the clip's length is known (or when it cannot be played) there
    // is no time left to tell.
    left_->setText(length > 0 ? clock(std::ceil(std::max(0.0, length - at) - 1e-6), "-") : std::string("--:--"));
    progress_->setProgress(length > 0 ? static_cast<float>(at / length) : 0);
    playPause_->setTitle(playing ? "暂停" : "播放");
  }

  // The player owns the view, which may outlive it: it lets go first.
  MoviePlayer* player_;
  std::shared_ptr<ImageView> picture_;
  std::shared_ptr<Label> failure_;
  std::shared_ptr<View> top_;
  std::shared_ptr<View> bottom_;
  std::shared_ptr<Button> done_;
  std::shared_ptr<Button> playPause_;
  std::shared_ptr<Label> played_;
  std::shared_ptr<Label> left_;
  std::shared_ptr<ProgressView> progress_;
  ControlStyle style_ = ControlStyle::Default;
};

// Between the pipeline's threads and the main thread: the newest picture
// not yet shown (older ones are dropped when the main thread falls
// behind), and the player while it lives.
struct MoviePlayer::Relay {
  // Main thread only; null once the player is gone.
  MoviePlayer* player = nullptr;
  // Guards `frame` and `framePosted`, which the decoder's threads and the main thread both touch.
  std::mutex mutex;
  std::optional<ClipFrame> frame;
  // True while a call to fetch the picture waits on the main run loop, so no more than one is
  // queued however fast pictures come.
  bool framePosted = false;

  // Leaves `framePosted` as it is: a call already queued still runs, and finds either nothing or a
  // picture that came after the clearing.
  void clearFrame() {
    std::lock_guard lock(mutex);
    frame.reset();
  }
};

MoviePlayer::MoviePlayer(std::string path) : path_(std::move(path)) {
  auto screen = std::make_shared<Screen>(this);
  view_ = screen;
  screen->setStyle(style_);
  // Quitting while a clip plays stops its threads before what they post to
  // goes away.
  NotificationCenter::defaultCenter().addObserver(this, Application::kWillTerminateNotification, nullptr,
                                                  [this](const Notification&) {
                                                    decoder_.reset();
                                                    playing_ = false;
                                                  });
  // The view exists before this, because a clip that fails to open calls show() from within
  // open().
  open();
  show();
}

MoviePlayer::~MoviePlayer() {
  NotificationCenter::defaultCenter().removeObserver(this);
  // The screen and the relay forget the player before the decoder goes, so buttons and calls still
  // queued find no player to reach.
  static_cast<Screen&>(*view_).player_ = nullptr;
  relay_->player = nullptr;
  decoder_.reset();
  if (close_) close_->invalidate();
}

void MoviePlayer::open() {
  relay_ = std::make_shared<Relay>();
  relay_->player = this;
  ClipDecoder::Callbacks callbacks;
  callbacks.frame = [relay = relay_](ClipFrame frame) {
    {
      std::lock_guard lock(relay->mutex);
      relay->frame = std::move(frame);
      // A call is already on its way and will pick up the picture just stored.
      if (relay->framePosted) return;
      relay->framePosted = true;
    }
    RunLoop::main().post([relay] {
      std::optional<ClipFrame> due;
      {
        // The picture is taken out under the lock but shown after it is released, so turning
        // pixels into an image does not hold up the decoder's threads.
        std::lock_guard lock(relay->mutex);
        due.swap(relay->frame);
        relay->framePosted = false;
      }
      if (relay->player && due) relay->player->showFrame(std::move(*due));
    });
  };
  // Carries no data: the main thread asks the decoder for its news when the call runs.
  callbacks.wake = [relay = relay_] {
    RunLoop::main().post([relay] {
      if (relay->player) relay->player->readNews();
    });
  };
  std::string why;
  if (MediaModule* media = MediaModule::load(why)) decoder_ = media->openClip(path_, std::move(callbacks), why);
  if (!decoder_) fail(why);
}

void MoviePlayer::readNews() {
  if (!decoder_) return;
  auto keep = weak_from_this().lock();  // an observer of the end may let the player go
  const ClipNews news = decoder_->news();
  if (!news.failure.empty()) {
    fail(news.failure);
    return;
  }
  // Handled before the end, so that when both come together finish() already has the length to
  // move the position to.
  if (news.ready) {
    const double length = decoder_->duration();
    if (length >= 0) duration_ = length;
    show();
  }
  if (news.ended && playing_) finish();
}

// Needs a decoder; the callers check for one. The position is set to the target until a picture
// arrives with its own time.
void MoviePlayer::seekTo(double seconds) {
  // A picture from before the seek, not shown yet, is dropped first: the
  // one the seek lands on can be handed over before the seek returns.
  relay_->clearFrame();
  decoder_->seek(seconds);
  position_ = seconds;
}

void MoviePlayer::showFrame(ClipFrame frame) {
  // A picture can still be queued when a failure or the application's end has dropped the decoder.
  if (!decoder_) return;
  if (auto picture = Image::fromPixels(frame.width, frame.height, std::move(frame.pixels)))
    static_cast<Screen&>(*view_).picture_->setImage(std::move(picture));
  // The clock follows the pictures' own times, held between 0 and the length once that is known.
  position_ = std::max(0.0, frame.at);
  if (duration_ > 0) position_ = std::min(position_, duration_);
  show();
}

void MoviePlayer::fail(std::string why) {
  log(format("movie player: %s cannot be played: %s", path_.c_str(), why.c_str()));
  // Ends up with a text even when no reason was given.
  failure_ = why.empty() ? "unknown error" : std::move(why);
  const bool wasPlaying = playing_;
  decoder_.reset();
  playing_ = false;
  duration_ = 0;
  position_ = 0;
  show();
  // play() takes its failed branch here and calls shared_from_this(), which throws while the
  // constructor is running; a failure inside open() must therefore find playing_ false.
  if (wasPlaying) play();  // says so for a moment, then ends
}

void MoviePlayer::setControlStyle(ControlStyle style) {
  style_ = style;
  static_cast<Screen&>(*view_).setStyle(style);
  show();
}

void MoviePlayer::setInitialPlaybackTime(double seconds) {
  initial_ = std::max(0.0, seconds);
  // Moves at once only when the clip stands untouched at 0; otherwise the new time waits for the
  // next stop() or for a replay after the end.
  if (!playing_ && position_ == 0 && decoder_) {
    seekTo(initial_);
    show();
  }
}

void MoviePlayer::play() {
  if (failed()) {
    // A repeated play() while the failure is showing keeps the running timer instead of starting
    // another or putting off the end.
    if (!close_ || !close_->isValid())
      close_ = RunLoop::main().scheduleTimer(kFailureShownFor, false, shared_from_this(),
                                             std::function<void(MoviePlayer&)>([](MoviePlayer& p) { p.finish(); }));
    return;
  }
  if (playing_ || !decoder_) return;
  // After the clip has run out, playing again starts from the initial time.
  if (atEnd_) {
    seekTo(initial_);
    atEnd_ = false;
  }
  playing_ = true;
  decoder_->play();
  show();
}

void MoviePlayer::pause() {
  if (!playing_) return;
  playing_ = false;
  if (decoder_) decoder_->pause();
  show();
}

// Rewinds to the initial time and cancels a pending failure timer, without posting the finished
// notification.
void MoviePlayer::stop() {
  if (close_) close_->invalidate();
  playing_ = false;
  atEnd_ = false;
  if (decoder_) {
    decoder_->pause();
    seekTo(initial_);
  }
  show();
}

void MoviePlayer::finish() {
  if (close_) close_->invalidate();
  playing_ = false;
  if (decoder_) {
    decoder_->pause();
    atEnd_ = true;
    // The last picture's time lies before the end: three pictures at 2 a second stop at 1.0 in a
    // clip of 1.5 s. Setting the length here lets the progress reach its end.
    position_ = duration_;
  }
  show();
  auto keep = weak_from_this().lock();  // an observer may let the player go
  NotificationCenter::defaultCenter().post(kPlaybackDidFinishNotification, this);
}

void MoviePlayer::done() {
  auto keep = weak_from_this().lock();  // an observer may let the player go
  // Stops first, so observers find the clip rewound. The notification is posted here and not
  // through finish(), which would mark the clip as played to its end.
  stop();
  NotificationCenter::defaultCenter().post(kPlaybackDidFinishNotification, this);
}

// The casts to Screen hold because the constructor puts one in view_.
void MoviePlayer::show() { static_cast<Screen&>(*view_).show(position_, duration_, playing_, failed()); }

}  // namespace pf
