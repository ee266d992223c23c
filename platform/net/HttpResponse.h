#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pf {

// Response header fields in the order received; names match without
// regard to case.
class HttpHeaders {
 public:
  void add(std::string name, std::string value);
  // The first value of the field, "" when absent.
  std::string value(std::string_view name) const;
  std::vector<std::string> values(std::string_view name) const;
  bool has(std::string_view name) const;
  const std::vector<std::pair<std::string, std::string>>& all() const { return fields_; }
  void clear() { fields_.clear(); }

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

// A finished reply, whatever its status.
struct HttpResponse {
  int status = 0;
  std::string url;  // the URL that answered, after redirects
  HttpHeaders headers;
  std::string body;  // raw bytes

  std::string contentType() const { return headers.value("Content-Type"); }
  // The body as UTF-8 text: decodeReplyText (TextEncoding.h) on the body
  // and the content type.
  std::optional<std::string> text(bool forceUtf8 = false) const;
};

// Why a request produced no reply.
struct HttpError {
  enum class Kind {
    InvalidRequest,  // refused before sending (bad URL, unreadable file, CR/LF in a header)
    Timeout,         // no whole reply within the request's time-out
    TooLarge,        // the reply outgrew the request's size cap
    Transport,       // no connection, TLS failure, connection dropped, ...
    Shutdown,        // the client was destroyed or shut down before the reply came
  };
  Kind kind = Kind::Transport;
  std::string message;
};

struct HttpResult {
  std::optional<HttpError> error;  // set when the request failed
  HttpResponse response;           // the reply when it did not

  bool finished() const { return !error; }
};

}  // namespace pf
