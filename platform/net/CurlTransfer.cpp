/*
 * Carries one HTTP request through curl and reports to its HttpTask. prepare() checks the request
 * and sets up the easy handle; while the transfer runs, curl calls onHeader(), onBody() and
 * onProgress(), which collect the reply in response_ and note each sign of life in lastActivity_.
 * The transfer ends through complete() or timeOut(), which post the result. A streaming task gets
 * the response head first, then the pieces of the body, then the result, while a buffered one gets
 * the body inside the result.
 */
#include "platform/net/CurlTransfer.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"

namespace pf::detail {
namespace {

// CR, LF or NUL in a header would let a value write further header lines.
bool isSafeHeaderText(std::string_view text) {
  // The length 3 is given because the NUL would otherwise end the literal and be left out of the
  // search.
  return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// A semicolon separates cookies in the Cookie line, so one inside a value would begin another
// cookie.
bool isSafeCookieText(std::string_view text) {
  return isSafeHeaderText(text) && text.find(';') == std::string_view::npos;
}

// Accepts printable ASCII without the space and the listed separators: "X-Id" passes, while "X Id"
// and an empty name do not. Used for both header and cookie names.
bool isToken(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
    return c > 0x20 && c < 0x7F && c != ':' && c != ';' && c != '=' && c != ',';
  });
}

// The result is a view into `text`, valid as long as that is. Text of nothing but blanks gives an
// empty view, which is how onHeader() recognises the line that ends a header block.
std::string_view trim(std::string_view text) {
  size_t b = text.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  size_t e = text.find_last_not_of(" \t\r\n");
  return text.substr(b, e - b + 1);
}

// Sizes are compared first, since strncasecmp over name.size() characters alone would also accept
// a longer field that merely starts with the name.
bool hasField(const FormFields& fields, std::string_view name) {
  return std::any_of(fields.begin(), fields.end(), [&](const auto& field) {
    return field.first.size() == name.size() && strncasecmp(field.first.data(), name.data(), name.size()) == 0;
  });
}

HttpError invalid(std::string message) { return {HttpError::Kind::InvalidRequest, std::move(message)}; }

// A part that is absent or cannot be read comes back as an empty string; curl's allocated text is
// freed by CurlText.
std::string urlPart(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK) return {};
  CurlText owned(text);
  return owned ? std::string(owned.get()) : std::string();
}

}  // namespace

std::string urlForMessage(std::string_view url) {
  // Trade requests carry passwords and session ids in the query and in
  // ";jsessionid=" path parameters, user names and passwords may sit before
  // the host: an error text (which ends up in the log) keeps none of them.
  url = url.substr(0, url.find_first_of("?#;"));
  size_t schemeEnd = url.find("://");
  size_t authority = schemeEnd == std::string_view::npos ? 0 : schemeEnd + 3;
  // The search stops at the first slash after the authority, so an '@' in the path is not taken
  // for the end of a user part.
  size_t at = url.substr(0, url.find('/', authority)).rfind('@');
  if (at == std::string_view::npos || at < authority) return std::string(url);
  return std::string(url.substr(0, authority)) + std::string(url.substr(at + 1));
}

// With flags 0 curl guesses no scheme, so "host.example/a" is refused. An IPv6 host keeps its
// brackets, which the "[::1]" comparison in prepare() relies on.
std::optional<UrlParts> splitHttpUrl(const std::string& url) {
  CurlUrl handle(curl_url());
  if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return std::nullopt;
  UrlParts parts{urlPart(handle.get(), CURLUPART_SCHEME), urlPart(handle.get(), CURLUPART_HOST),
                 urlPart(handle.get(), CURLUPART_PATH)};
  if ((parts.scheme != "http" && parts.scheme != "https") || parts.host.empty()) return std::nullopt;
  if (parts.path.empty()) parts.path.push_back('/');
  return parts;
}

CurlTransfer::CurlTransfer(std::shared_ptr<HttpTask> task) : task_(std::move(task)) {}

// All checks on the request come before the handle is made, so a refused request costs no curl
// work. The handle stores `this`, the error buffer and the header list by address, so the object
// must stay where it is while the transfer lives.
std::optional<HttpError> CurlTransfer::prepare(CURLSH* share) {
  const HttpRequest& request = task_->request_;
  const std::string& url = task_->url_;
  auto parts = splitHttpUrl(url);
  if (!parts) return invalid("not an http or https URL: " + urlForMessage(url));
  if (request.method != HttpMethod::Post && (!request.form.empty() || !request.parts.empty()))
    return invalid("a GET or HEAD request carries no form");
  if (!request.form.empty() && !request.parts.empty()) return invalid("a request has either form fields or parts");
  for (const auto& [name, value] : request.headers) {
    if (!isToken(name) || !isSafeHeaderText(value)) return invalid("unusable header field: " + name);
  }
  for (const auto& [name, value] : request.cookies) {
    if (!isToken(name) || !isSafeCookieText(value)) return invalid("unusable cookie: " + name);
  }
  for (const auto& part : request.parts) {
    // access() also succeeds on a readable directory, hence the separate test. A part with no file
    // path carries its value inline and needs no check.
    if (!part.filePath.empty() && (files::isDirectory(part.filePath) || access(part.filePath.c_str(), R_OK) != 0))
      return invalid("cannot read the file of part \"" + part.name + "\": " + part.filePath);
  }

  easy_.reset(curl_easy_init());
  if (!easy_) return HttpError{HttpError::Kind::Transport, "cannot create a transfer"};
  CURL* h = easy_.get();
  curl_easy_setopt(h, CURLOPT_PRIVATE, this);
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  // Both lists are set so that neither the first URL nor a redirect can lead to another of curl's
  // protocols, such as file.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
  // Keeps curl from using signals, which would affect the whole process rather than this thread.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText_);
  curl_easy_setopt(h, CURLOPT_SHARE, share);
  curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");  // switches the cookie engine on
  // At least 1 ms, because curl reads 0 as its own default: 0.0004 s would be cut to 0. This
  // limits connecting; the limit for the rest of the request comes from deadline().
  long timeoutMs = std::max(1L, static_cast<long>(request.timeoutSeconds * 1000));
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &CurlTransfer::onHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &CurlTransfer::onBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &CurlTransfer::onProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
  // curl calls the progress function only when this is 0.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  if (!request.persistentConnection) {
    curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
  }
  // A proxy from the environment must not catch the local servers.
  if (parts->host == "127.0.0.1" || parts->host == "localhost" || parts->host == "[::1]")
    curl_easy_setopt(h, CURLOPT_NOPROXY, "*");

  curl_slist* list = nullptr;
  // A failed append returns null and leaves the old list intact, so `list` keeps it to be freed
  // later.
  auto addHeader = [&](const std::string& line) {
    curl_slist* grown = curl_slist_append(list, line.c_str());
    if (grown) list = grown;
    return grown != nullptr;
  };
  bool headersOk = addHeader("Expect:");  // no 100-continue round trip before uploads
  for (const auto& [name, value] : request.headers) {
    // To curl "Name:" means removing a header, so an empty value is written as "Name;", which
    // sends the field with nothing in it.
    headersOk = headersOk && addHeader(value.empty() ? name + ";" : name + ": " + value);
  }

  switch (request.method) {
    case HttpMethod::Head:
      curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
      break;
    case HttpMethod::Get:
      curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
      break;
    case HttpMethod::Post:
      if (!request.parts.empty()) {
        mime_.reset(curl_mime_init(h));
        for (const auto& part : request.parts) {
          curl_mimepart* p = curl_mime_addpart(mime_.get());
          curl_mime_name(p, part.name.c_str());
          if (part.filePath.empty()) {
            curl_mime_data(p, part.value.data(), part.value.size());
          } else {
            curl_mime_filedata(p, part.filePath.c_str());
            // Must follow curl_mime_filedata, which sets the file name sent to the last part of
            // the path.
            if (!part.fileName.empty()) curl_mime_filename(p, part.fileName.c_str());
          }
          if (!part.contentType.empty()) curl_mime_type(p, part.contentType.c_str());
        }
        curl_easy_setopt(h, CURLOPT_MIMEPOST, mime_.get());
      } else {
        std::string body = formUrlEncode(request.form);
        // The size goes first, since COPYPOSTFIELDS uses it to know how much to copy. The copy is
        // needed because `body` ends with this block.
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(h, CURLOPT_COPYPOSTFIELDS, body.c_str());
        headersOk = headersOk && addHeader("Content-Type: application/x-www-form-urlencoded; charset=utf-8");
      }
      break;
  }
  // Taken into ownership before the check, so the list is freed on the error path too.
  headers_.reset(list);
  if (!headersOk) return HttpError{HttpError::Kind::Transport, "out of memory for the request headers"};
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers_.get());

  if (!request.cookies.empty()) {
    std::string cookie;
    for (const auto& [name, value] : request.cookies) {
      if (!cookie.empty()) cookie += "; ";
      cookie += name + "=" + value;
    }
    curl_easy_setopt(h, CURLOPT_COOKIE, cookie.c_str());
  }
  // Servers may compress anyway; curl asks for what it can decode and
  // decodes it. Ranges, a HEAD's length and a download's size count bytes
  // of the stored form, so those ask for that form alone.
  if (request.method != HttpMethod::Head && !request.download && !hasField(request.headers, "Range"))
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
  // The clock starts after the setup, so that time does not count against the request.
  touch();
  startedAt_ = lastActivity_;
  return std::nullopt;
}

// With a time-out of 30 s, a request started at 0 s whose last byte moved at 100 s is due at 130 s
// if it is a download, and at 30 s otherwise.
CurlTransfer::Clock::time_point CurlTransfer::deadline() const {
  auto timeout =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(task_->request_.timeoutSeconds));
  return (task_->request_.download ? lastActivity_ : startedAt_) + timeout;
}

// curl hands over one header line a call. Any return value other than the line's length makes it
// end the transfer.
size_t CurlTransfer::onHeader(char* data, size_t size, size_t count, void* self) {
  auto* t = static_cast<CurlTransfer*>(self);
  size_t length = size * count;
  t->touch();
  std::string_view line = trim(std::string_view(data, length));
  if (line.starts_with("HTTP/")) {
    // Each response (a redirect, a 100 Continue, the final one) starts over.
    t->response_.headers.clear();
    size_t space = line.find(' ');
    // In "HTTP/1.1 404 Not Found" the space is at 8, so the three characters from 9 give 404. A
    // status line without a space gives 0.
    t->response_.status =
        space == std::string_view::npos ? 0 : std::atoi(std::string(line.substr(space + 1, 3)).c_str());
  } else if (size_t colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
    t->response_.headers.add(std::string(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1))));
  } else if (line.empty() && !t->acceptAnnouncedLength()) {
    // Tells complete() the real cause, since curl itself will report just a write error.
    t->tooLarge_ = true;
    return 0;  // curl ends the transfer before any of the body comes
  }
  return length;
}

// Returns true as well when the length is missing or not a plain number; onBody() then enforces
// the cap by counting.
bool CurlTransfer::acceptAnnouncedLength() {
  const HttpRequest& request = task_->request_;
  const int status = response_.status;
  // A HEAD's length is the resource's, a download has no cap, and an
  // interim or followed reply's body is not the one kept.
  if (request.method == HttpMethod::Head || request.download || status < 200) return true;
  // A 3xx reply without a Location is not followed, so its body is the one kept and is checked
  // like any other.
  if (status >= 300 && status < 400 && response_.headers.has("Location")) return true;
  const std::string announced = response_.headers.value("Content-Length");
  auto digit = [](unsigned char c) { return std::isdigit(c) != 0; };
  if (announced.empty() || !std::all_of(announced.begin(), announced.end(), digit)) return true;
  // A length past the cap is refused at once, before a byte of the body
  // is kept. (A compressed body's length counts its coded form, which is
  // never much shorter than the decoded one for a reply worth refusing.)
  errno = 0;
  const unsigned long long length = std::strtoull(announced.c_str(), nullptr, 10);
  // A length equal to the cap is accepted: with a cap of 1000, 1000 passes and 1001 is refused.
  // ERANGE catches numbers too large for the type.
  if (errno == ERANGE || length > request.maxReplyBytes) return false;
  // Known up front: the body is kept in one block of its size rather than
  // one regrown (and copied) as it comes.
  if (task_->mode_ == HttpTask::Mode::Buffered) response_.body.reserve(static_cast<size_t>(length));
  return true;
}

size_t CurlTransfer::onBody(char* data, size_t size, size_t count, void* self) {
  auto* t = static_cast<CurlTransfer*>(self);
  size_t length = size * count;
  t->touch();
  if (t->task_->cancelled_) return length;  // the worker drops it on its next pass
  const HttpRequest& request = t->task_->request_;
  // Counted before anything is kept, so the piece that crosses the cap is dropped whole. curl
  // delivers decoded bytes here, so a compressed reply is measured by its decoded size.
  t->received_ += length;
  if (!request.download && t->received_ > request.maxReplyBytes) {
    t->tooLarge_ = true;
    return CURL_WRITEFUNC_ERROR;  // curl ends the transfer with a write error
  }
  if (t->task_->mode_ == HttpTask::Mode::Streaming) {
    // Called for every piece but acts on the first, so the task has the status and headers before
    // any data.
    t->announceResponse();
    t->task_->postData(std::string(data, length));
  } else {
    t->response_.body.append(data, length);
  }
  return length;
}

int CurlTransfer::onProgress(void* self, curl_off_t, curl_off_t dlNow, curl_off_t, curl_off_t ulNow) {
  auto* t = static_cast<CurlTransfer*>(self);
  // Uploads move without any callback of ours: watch the counters.
  if (dlNow != t->lastDownloaded_ || ulNow != t->lastUploaded_) {
    t->lastDownloaded_ = dlNow;
    t->lastUploaded_ = ulNow;
    t->touch();
  }
  // Any other value would make curl abort the transfer.
  return 0;
}

void CurlTransfer::announceResponse() {
  if (announced_) return;
  announced_ = true;
  long status = 0;
  if (curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status > 0)
    response_.status = static_cast<int>(status);
  char* effective = nullptr;
  if (curl_easy_getinfo(easy_.get(), CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
    response_.url = effective;
  // A copy is posted, because complete() still moves response_ into the result.
  HttpResponse head = response_;
  head.body.clear();
  task_->postResponse(std::move(head));
}

// Each path posts exactly one result; the time-out path returns early because timeOut() posts its
// own.
void CurlTransfer::complete(CURLcode code) {
  HttpResult result;
  if (code == CURLE_OK) {
    // A reply without a body never reached onBody(), so its head is announced here, ahead of the
    // result.
    if (task_->mode_ == HttpTask::Mode::Streaming) announceResponse();
    long status = 0;
    if (curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status > 0)
      response_.status = static_cast<int>(status);
    char* effective = nullptr;
    if (curl_easy_getinfo(easy_.get(), CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
      response_.url = effective;
    result.response = std::move(response_);
  } else if (tooLarge_) {
    result.error =
        HttpError{HttpError::Kind::TooLarge, format("The reply is larger than %zu bytes (%s)",
                                                    task_->request_.maxReplyBytes, urlForMessage(task_->url_).c_str())};
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    timeOut();
    return;
  } else {
    std::string message = curl_easy_strerror(code);
    if (errorText_[0]) message += std::string(": ") + errorText_;
    result.error = HttpError{HttpError::Kind::Transport, message};
  }
  task_->postResult(std::move(result));
}

// Also reached from complete() when curl's connect limit runs out, so both kinds of time-out read
// the same. Both texts take the seconds and then the URL, in that order.
void CurlTransfer::timeOut() {
  HttpResult result;
  result.error = HttpError{HttpError::Kind::Timeout,
                           format(task_->request_.download ? "The request timed out: nothing moved for %g s (%s)"
                                                           : "The request timed out: no whole reply within %g s (%s)",
                                  task_->request_.timeoutSeconds, urlForMessage(task_->url_).c_str())};
  task_->postResult(std::move(result));
}

}  // namespace pf::detail
