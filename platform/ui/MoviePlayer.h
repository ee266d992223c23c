#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

namespace pf {

// Plays a clip in a view of its own: playing takes the clip's length on the
// run loop's clock (read from the file's movie header; a file that cannot
// be read plays for no time), then the player stops and posts
// kPlaybackDidFinishNotification on the default centre with itself as
// object. The view shows the clip's name over black.
class MoviePlayer : public std::enable_shared_from_this<MoviePlayer> {
 public:
  static constexpr const char* kPlaybackDidFinishNotification = "MPMoviePlayerPlaybackDidFinishNotification";
  enum class ControlStyle { None, Embedded, Fullscreen, Default = Embedded };

  explicit MoviePlayer(std::string path);
  ~MoviePlayer();

  const std::string& contentPath() const { return path_; }
  const std::shared_ptr<View>& view() const { return view_; }
  ControlStyle controlStyle() const { return style_; }
  void setControlStyle(ControlStyle style) { style_ = style; }
  double initialPlaybackTime() const { return initial_; }
  void setInitialPlaybackTime(double seconds) { initial_ = seconds; }

  // The clip's length in seconds (0 when it cannot be read).
  double duration() const { return duration_; }
  bool isPlaying() const { return timer_ && timer_->isValid(); }
  void play();
  // Stops without the finished notification.
  void stop();

  // The length an MP4 file's movie header gives; nothing when there is
  // none.
  static std::optional<double> clipDuration(const std::string& path);

 private:
  void finish();

  std::string path_;
  std::shared_ptr<View> view_;
  ControlStyle style_ = ControlStyle::Default;
  double initial_ = 0;
  double duration_ = 0;
  TimerRef timer_;
};

}  // namespace pf
