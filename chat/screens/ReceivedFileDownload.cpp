#include "chat/screens/ReceivedFileDownload.h"

#include <optional>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace {

// The file side, touched on the write queue only.
struct FileSink {
  std::string path;
  std::optional<pf::files::AtomicFileWriter> file;
};

// One download, owned on the main thread by the task's handlers and by the
// last write while it finishes.
struct DownloadState : std::enable_shared_from_this<DownloadState> {
  ReceivedFileDownload::Done done;
  std::weak_ptr<pf::HttpTask> task;
  std::shared_ptr<pf::DispatchQueue> queue = pf::DispatchQueue::makeSerial("chat.download.write");
  std::shared_ptr<FileSink> sink = std::make_shared<FileSink>();
  bool over = false;

  void finish(ReceivedFileDownload::Outcome outcome, const std::string& error) {
    if (over) return;
    over = true;
    if (auto d = std::move(done)) d(outcome, error);
  }
  // Ends the transfer early: what was written goes with the sink.
  void stop(const std::string& error) {
    if (auto t = task.lock()) t->cancel();
    finish(ReceivedFileDownload::Outcome::Failed, error);
  }
  // Runs `write` on the queue; a failure it reports stops the download.
  void write(std::function<std::optional<std::string>(FileSink&)> step) {
    queue->async([sink = sink, step = std::move(step), weak = weak_from_this()] {
      if (auto error = step(*sink)) {
        pf::RunLoop::main().post([weak, error = *error] {
          if (auto self = weak.lock()) self->stop(error);
        });
      }
    });
  }
};

}  // namespace

std::shared_ptr<pf::HttpTask> ReceivedFileDownload::start(const std::string& url, const std::string& path, Done done) {
  auto state = std::make_shared<DownloadState>();
  state->done = std::move(done);
  state->sink->path = path;
  pf::HttpRequest request = pf::HttpRequest::get(url);
  request.download = true;

  pf::HttpStreamHandlers handlers;
  handlers.onResponse = [state](const pf::HttpResponse& response) {
    // An error page is no file.
    if (response.status < 200 || response.status >= 300) {
      return state->stop(pf::format("HTTP status %d", response.status));
    }
    state->write([](FileSink& sink) -> std::optional<std::string> {
      sink.file.emplace(sink.path);
      if (!sink.file->isOpen()) return sink.file->error();
      return std::nullopt;
    });
  };
  handlers.onData = [state](const std::string& chunk) {
    if (state->over) return;
    state->write([chunk](FileSink& sink) -> std::optional<std::string> {
      if (!sink.file || !sink.file->isOpen()) return std::nullopt;  // already told
      if (!sink.file->append(chunk)) return sink.file->error();
      return std::nullopt;
    });
  };
  handlers.onFinish = [state] {
    if (state->over) return;
    // The last write keeps the download until it is told on the main thread.
    state->queue->async([sink = state->sink, keep = state]() mutable {
      Outcome outcome = Outcome::Stored;
      std::string error;
      if (!sink->file || !sink->file->isOpen()) {
        outcome = Outcome::Failed;
        error = sink->file ? sink->file->error() : "no reply";
      } else if (sink->file->written() == 0) {
        outcome = Outcome::Empty;
        sink->file->discard();
      } else if (!sink->file->commit()) {
        outcome = Outcome::Failed;
        error = sink->file->error();
      }
      pf::RunLoop::main().post([keep = std::move(keep), outcome, error] { keep->finish(outcome, error); });
    });
  };
  handlers.onFailure = [state](const pf::HttpError& error) { state->finish(Outcome::Failed, error.message); };
  auto task = pf::HttpClient::shared().stream(std::move(request), std::move(handlers));
  state->task = task;
  return task;
}
