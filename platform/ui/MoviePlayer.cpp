#include "platform/ui/MoviePlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/StatusBar.h"

namespace pf {

namespace {

// How often the picture and the times move on while the clip plays.
constexpr double kTick = 0.1;
constexpr float kTopBar = 44;
constexpr float kBottomBar = 54;

// "m:ss", after the sign.
std::string clock(double seconds, const char* sign = "") {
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

// Black, with the picture of the moment (or the clip's name) under the
// controls.
class MoviePlayer::Screen : public View {
 public:
  Screen(MoviePlayer* player, const std::string& name, bool hasPictures) : player_(player) {
    setBackgroundColor(Color::black());
    picture_ = std::make_shared<ImageView>();
    picture_->setContentMode(ContentMode::ScaleAspectFit);
    addSubview(picture_);
    name_ = std::make_shared<Label>();
    name_->setText(name);
    name_->setTextColor(Color::white());
    name_->setTextAlignment(TextAlignment::Center);
    name_->setHidden(hasPictures);
    addSubview(name_);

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
    name_->setFrame({0, b.height() / 2 - 20, w, 40});
    top_->setFrame({0, 0, w, below + kTopBar});
    bottom_->setFrame({0, b.height() - kBottomBar, w, kBottomBar});
    done_->setFrame({6, below + 7, 52, 30});
    if (style_ == ControlStyle::Fullscreen) {
      playPause_->setFrame({w / 2 - 30, 7, 60, 40});
      played_->setFrame({62, below, 40, kTopBar});
      progress_->setFrame({108, below + kTopBar / 2 - 1, std::max(0.0f, w - 108 - 52), 2});
      left_->setFrame({w - 46, below, 44, kTopBar});
    } else {
      playPause_->setFrame({6, 7, 52, 40});
      played_->setFrame({62, 0, 40, kBottomBar});
      progress_->setFrame({108, kBottomBar / 2 - 1, std::max(0.0f, w - 108 - 52), 2});
      left_->setFrame({w - 46, 0, 44, kBottomBar});
    }
  }

  void show(ImagePtr picture, double at, double length, bool playing) {
    if (picture) picture_->setImage(std::move(picture));
    played_->setText(clock(at));
    left_->setText(clock(std::ceil(std::max(0.0, length - at) - 1e-6), "-"));
    progress_->setProgress(length > 0 ? static_cast<float>(at / length) : 0);
    playPause_->setTitle(playing ? "暂停" : "播放");
  }

  // The player owns the view, which may outlive it: it lets go first.
  MoviePlayer* player_;
  std::shared_ptr<ImageView> picture_;
  std::shared_ptr<Label> name_;
  std::shared_ptr<View> top_;
  std::shared_ptr<View> bottom_;
  std::shared_ptr<Button> done_;
  std::shared_ptr<Button> playPause_;
  std::shared_ptr<Label> played_;
  std::shared_ptr<Label> left_;
  std::shared_ptr<ProgressView> progress_;
  ControlStyle style_ = ControlStyle::Default;
  std::optional<size_t> shownFrame_;
};

std::optional<double> MoviePlayer::clipDuration(const std::string& path) {
  auto file = MovieFile::read(path);
  if (!file) return std::nullopt;
  return file->duration();
}

MoviePlayer::MoviePlayer(std::string path) : path_(std::move(path)), file_(MovieFile::read(path_)) {
  duration_ = file_ ? file_->duration() : 0;
  const size_t slash = path_.find_last_of('/');
  auto screen = std::make_shared<Screen>(this, slash == std::string::npos ? path_ : path_.substr(slash + 1),
                                         file_ && !file_->frames().empty());
  view_ = screen;
  screen->setStyle(style_);
  show();
}

MoviePlayer::~MoviePlayer() {
  static_cast<Screen&>(*view_).player_ = nullptr;
  cancelTimers();
}

void MoviePlayer::cancelTimers() {
  if (end_) end_->invalidate();
  if (tick_) tick_->invalidate();
  end_.reset();
  tick_.reset();
}

void MoviePlayer::setControlStyle(ControlStyle style) {
  style_ = style;
  static_cast<Screen&>(*view_).setStyle(style);
  show();
}

void MoviePlayer::setInitialPlaybackTime(double seconds) {
  initial_ = std::max(0.0, seconds);
  if (!isPlaying() && position_ == 0) {
    position_ = initial_;
    show();
  }
}

double MoviePlayer::currentPlaybackTime() const {
  if (!isPlaying()) return position_;
  return std::min(duration_, startedFrom_ + (now() - startedAt_));
}

void MoviePlayer::play() {
  if (isPlaying()) return;
  if (position_ >= duration_) position_ = std::min(initial_, duration_);
  startedFrom_ = position_;
  startedAt_ = now();
  end_ = RunLoop::main().scheduleTimer(duration_ - position_, false, shared_from_this(),
                                       std::function<void(MoviePlayer&)>([](MoviePlayer& p) { p.finish(); }));
  tick_ = RunLoop::main().scheduleTimer(kTick, true, shared_from_this(),
                                        std::function<void(MoviePlayer&)>([](MoviePlayer& p) { p.show(); }));
  show();
}

void MoviePlayer::pause() {
  if (!isPlaying()) return;
  position_ = currentPlaybackTime();
  cancelTimers();
  show();
}

void MoviePlayer::stop() {
  cancelTimers();
  position_ = std::min(initial_, duration_);
  show();
}

void MoviePlayer::finish() {
  cancelTimers();
  position_ = duration_;
  show();
  auto keep = weak_from_this().lock();  // an observer may let the player go
  NotificationCenter::defaultCenter().post(kPlaybackDidFinishNotification, this);
}

void MoviePlayer::done() {
  auto keep = weak_from_this().lock();  // an observer may let the player go
  stop();
  NotificationCenter::defaultCenter().post(kPlaybackDidFinishNotification, this);
}

void MoviePlayer::show() {
  auto& screen = static_cast<Screen&>(*view_);
  const double at = currentPlaybackTime();
  ImagePtr picture;
  if (file_) {
    auto index = file_->frameIndexAt(at);
    if (index && index != screen.shownFrame_) {
      picture = file_->picture(*index);
      screen.shownFrame_ = index;
    }
  }
  screen.show(std::move(picture), at, duration_, isPlaying());
}

}  // namespace pf
