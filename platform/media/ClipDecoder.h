#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pf {

// One picture of a clip: opaque premultiplied ARGB, row after row.
struct ClipFrame {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  // Seconds into the clip.
  double at = 0;
};

// What a clip's pipeline came to since it was last asked.
struct ClipNews {
  // Its first picture is there and its length is known.
  bool ready = false;
  bool ended = false;
  // Not empty: the clip cannot be played, and why (the media framework's
  // words).
  std::string failure;
};

// A clip played by the media framework: the file through its demuxer and
// video decoder into pictures, each handed over when the pipeline's clock
// reaches it; a sound track is left out. It opens paused, on its way to
// its first picture. Called on the main thread, except the callbacks.
class ClipDecoder {
 public:
  struct Callbacks {
    // On a streaming thread: the picture due now (or the first one, or the
    // one a seek lands on, while paused).
    std::function<void(ClipFrame)> frame;
    // On any thread: the pipeline has news; ask news() on the main thread.
    std::function<void()> wake;
  };

  // Stops the pipeline and joins its streaming threads: no callback runs
  // once it returns.
  virtual ~ClipDecoder() = default;

  virtual void play() = 0;
  virtual void pause() = 0;
  virtual void seek(double seconds) = 0;
  // Seconds; negative while not known.
  virtual double duration() = 0;
  virtual double position() = 0;
  virtual ClipNews news() = 0;
};

}  // namespace pf
