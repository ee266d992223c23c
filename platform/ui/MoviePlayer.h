#pragma once

#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/media/ClipDecoder.h"
#include "platform/ui/View.h"

namespace pf {

// Plays a clip (an MP4 file, H.264 or motion JPEG, through the media
// module) in a view of its own. The clip opens paused on its first
// picture; playing shows each picture when the pipeline's clock reaches
// it, and at the clip's end the player stops and posts
// kPlaybackDidFinishNotification on the default centre with itself as
// object.
//
// The view shows the picture of the moment on black under the controls of
// its style:
// - Fullscreen: a top bar with "完成" (identified "movie.back"; it stops the
//   clip and posts the finished notification, as the end does), the time
//   played, a progress bar and the time left; a bottom bar with the play
//   and pause button ("movie.play", titled "暂停" while playing, else "播放").
// - Embedded: the bottom bar with the button, the times and the progress.
// - None: the picture alone.
// A clip that cannot be played (a damaged or unknown file, no media
// module) says kCannotPlay; asked to play, it ends kFailureShownFor
// seconds later, as a clip's end does.
//
// The pipeline's threads are stopped and joined when the player goes, and
// when the application terminates.
class MoviePlayer : public std::enable_shared_from_this<MoviePlayer> {
 public:
  static constexpr const char* kPlaybackDidFinishNotification = "MPMoviePlayerPlaybackDidFinishNotification";
  static constexpr const char* kCannotPlay = "无法播放该视频";
  static constexpr double kFailureShownFor = 2;
  enum class ControlStyle { None, Embedded, Fullscreen, Default = Embedded };

  explicit MoviePlayer(std::string path);
  ~MoviePlayer();

  const std::string& contentPath() const { return path_; }
  const std::shared_ptr<View>& view() const { return view_; }
  ControlStyle controlStyle() const { return style_; }
  void setControlStyle(ControlStyle style);
  double initialPlaybackTime() const { return initial_; }
  void setInitialPlaybackTime(double seconds);

  // The clip's length in seconds (0 until the clip is open, or when it
  // cannot be played).
  double duration() const { return duration_; }
  bool isPlaying() const { return playing_; }
  // Seconds into the clip: the picture shown.
  double currentPlaybackTime() const { return position_; }
  // Whether the clip cannot be played, and why.
  bool failed() const { return !failure_.empty(); }
  const std::string& failure() const { return failure_; }
  // From where the clip stands: its start (or the initial playback time),
  // where it was paused, or its start again after it ended.
  void play();
  void pause();
  // Back to the start, without the finished notification.
  void stop();

 private:
  class Screen;
  struct Relay;
  void open();
  void readNews();
  void showFrame(ClipFrame frame);
  // To `seconds` in the clip (the decoder present): the picture it lands on
  // is the next one shown.
  void seekTo(double seconds);
  void fail(std::string why);
  void finish();
  // "完成": the person ends the clip before its end.
  void done();
  void show();

  std::string path_;
  std::shared_ptr<View> view_;
  std::shared_ptr<Relay> relay_;
  std::unique_ptr<ClipDecoder> decoder_;
  ControlStyle style_ = ControlStyle::Default;
  double initial_ = 0;
  double duration_ = 0;
  double position_ = 0;
  bool playing_ = false;
  // The clip stands at its end; playing starts it over.
  bool atEnd_ = false;
  std::string failure_;
  TimerRef close_;
};

}  // namespace pf
