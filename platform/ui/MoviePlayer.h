#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/MovieFile.h"
#include "platform/ui/View.h"

namespace pf {

class Button;
class ImageView;
class Label;
class ProgressView;

// Plays a clip (a MovieFile) in a view of its own: playing takes the clip's
// length on the run loop's clock (the movie header's; a file that cannot be
// read plays for no time), then the player stops and posts
// kPlaybackDidFinishNotification on the default centre with itself as
// object.
//
// The view shows the picture of the moment on black (the clip's name when
// the file has no pictures) under the controls of its style:
// - Fullscreen: a top bar with "完成" (identified "movie.back"; it stops the
//   clip and posts the finished notification, as the end does), the time
//   played, a progress bar and the time left; a bottom bar with the play
//   and pause button ("movie.play", titled "暂停" while playing, else "播放").
// - Embedded: the bottom bar with the button, the times and the progress.
// - None: the picture alone.
class MoviePlayer : public std::enable_shared_from_this<MoviePlayer> {
 public:
  static constexpr const char* kPlaybackDidFinishNotification = "MPMoviePlayerPlaybackDidFinishNotification";
  enum class ControlStyle { None, Embedded, Fullscreen, Default = Embedded };

  explicit MoviePlayer(std::string path);
  ~MoviePlayer();

  const std::string& contentPath() const { return path_; }
  const std::shared_ptr<View>& view() const { return view_; }
  ControlStyle controlStyle() const { return style_; }
  void setControlStyle(ControlStyle style);
  double initialPlaybackTime() const { return initial_; }
  void setInitialPlaybackTime(double seconds);

  // The clip's length in seconds (0 when it cannot be read).
  double duration() const { return duration_; }
  bool isPlaying() const { return end_ && end_->isValid(); }
  // Seconds into the clip now.
  double currentPlaybackTime() const;
  // From where the clip stands: its start (or the initial playback time),
  // where it was paused, or its start again after it ended.
  void play();
  void pause();
  // Back to the start, without the finished notification.
  void stop();

  // The length an MP4 file's movie header gives; nothing when there is
  // none.
  static std::optional<double> clipDuration(const std::string& path);

 private:
  class Screen;
  void finish();
  // "完成": the person ends the clip before its end.
  void done();
  void show();
  void cancelTimers();

  std::string path_;
  std::optional<MovieFile> file_;
  std::shared_ptr<View> view_;
  ControlStyle style_ = ControlStyle::Default;
  double initial_ = 0;
  double duration_ = 0;
  // Where the clip stands while it does not play; where it started from
  // and when, while it plays.
  double position_ = 0;
  double startedFrom_ = 0;
  double startedAt_ = 0;
  TimerRef end_;
  TimerRef tick_;
};

}  // namespace pf
