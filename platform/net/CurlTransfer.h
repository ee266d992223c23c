#pragma once

// Internal to the HTTP client: only HttpClient.cpp includes this header, so
// curl stays out of the public ones.

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/HttpClient.h"

namespace pf::detail {

struct CurlEasyDeleter {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct CurlSlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct CurlMimeDeleter {
  void operator()(curl_mime* m) const { curl_mime_free(m); }
};
struct CurlUrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct CurlFreeDeleter {
  void operator()(char* p) const { curl_free(p); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;
using CurlSlist = std::unique_ptr<curl_slist, CurlSlistDeleter>;
using CurlMime = std::unique_ptr<curl_mime, CurlMimeDeleter>;
using CurlUrl = std::unique_ptr<CURLU, CurlUrlDeleter>;
using CurlText = std::unique_ptr<char, CurlFreeDeleter>;

// The URL for an error text: scheme, host and path, without the user
// part, path parameters, query or fragment (they carry secrets).
std::string urlForMessage(std::string_view url);

// A URL split by curl's parser; nothing when it is not an http(s) URL.
struct UrlParts {
  std::string scheme, host, path;
};
std::optional<UrlParts> splitHttpUrl(const std::string& url);

// One request on the worker thread: its easy handle and the reply as it
// comes in.
class CurlTransfer {
 public:
  using Clock = std::chrono::steady_clock;

  explicit CurlTransfer(std::shared_ptr<HttpTask> task);
  // Sets up the easy handle for the task's request; an error when the
  // request cannot be sent as it stands.
  std::optional<HttpError> prepare(CURLSH* share);

  CURL* handle() const { return easy_.get(); }
  const std::shared_ptr<HttpTask>& task() const { return task_; }
  // When the request times out: its time-out after it started, or for a
  // download, after the last thing that moved.
  Clock::time_point deadline() const;
  // Hands the outcome of curl's transfer to the task.
  void complete(CURLcode code);
  void timeOut();

 private:
  static size_t onHeader(char* data, size_t size, size_t count, void* self);
  static size_t onBody(char* data, size_t size, size_t count, void* self);
  static int onProgress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow);
  // Called once the final reply's header fields are in: false when the
  // length they announce passes the request's cap.
  bool acceptAnnouncedLength();
  void touch() { lastActivity_ = Clock::now(); }
  void announceResponse();

  std::shared_ptr<HttpTask> task_;
  HttpResponse response_;
  bool announced_ = false;
  Clock::time_point lastActivity_ = Clock::now();
  Clock::time_point startedAt_ = Clock::now();
  size_t received_ = 0;
  bool tooLarge_ = false;
  curl_off_t lastDownloaded_ = 0;
  curl_off_t lastUploaded_ = 0;
  char errorText_[CURL_ERROR_SIZE] = {};
  // Freed after the easy handle, which uses them to the end.
  CurlSlist headers_;
  CurlMime mime_;
  CurlEasy easy_;
};

}  // namespace pf::detail
