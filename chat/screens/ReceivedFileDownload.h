#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/net/HttpClient.h"

// Downloads a received chat file or image into its place as it comes. A
// 2xx reply's body goes piece by piece, on a queue of the download's own,
// into a temporary file beside the target, which takes the target's name
// only once the whole body is in; the body is never held whole in memory,
// so a file of any size downloads, and the time-out counts only silence.
// Any other reply, a transport failure, a write that fails or a cancel of
// the task leaves no file (a temporary a killed process left is cleared at
// the next start).
class ReceivedFileDownload {
 public:
  enum class Outcome {
    Stored,  // the file is in place
    Empty,   // a 2xx reply without a body: nothing stored
    Failed,  // nothing stored; the error says why
  };
  using Done = std::function<void(Outcome outcome, const std::string& error)>;

  // Starts the GET; `done` runs once on the main run loop, unless the task
  // is cancelled first. Call on the main thread.
  static std::shared_ptr<pf::HttpTask> start(const std::string& url, const std::string& path, Done done);
};
