#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pf::testing {

// A part of a multipart/form-data request as the server received it.
struct RecordedPart {
  std::string name;
  std::string fileName;
  std::string contentType;
  std::string content;
};

// A request as the server received it.
struct RecordedRequest {
  std::string method;  // "GET", "POST", "HEAD", ...
  std::string path;    // as sent (still percent-encoded), without the query
  std::string query;   // the raw text after '?', "" when there is none
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;  // raw body; multipart bodies are split into `parts`
  // Decoded query parameters and form fields.
  std::vector<std::pair<std::string, std::string>> params;
  std::vector<RecordedPart> parts;
  // The client's port: requests on one kept-open connection share it.
  int remotePort = 0;

  // First header value by name (any case), "" when absent.
  std::string header(std::string_view name) const;
  // First decoded parameter or form field by name, "" when absent.
  std::string param(std::string_view name) const;
  const RecordedPart* part(std::string_view name) const;
};

// What a route answers. Built in steps:
//   LoopbackReply::text("late").delayed(30)
//   LoopbackReply::withStatus(500, "<html>error</html>", "text/html")
struct LoopbackReply {
  int status = 200;
  std::string body;
  std::string contentType = "text/plain";
  std::vector<std::pair<std::string, std::string>> headers;
  // Waits this long before answering (cut short when the server stops).
  double delaySeconds = 0;
  // Sends the status line, the headers and this many bytes of the body,
  // then closes the connection.
  std::optional<size_t> dropAfter;
  // Sends the body one byte at a time, waiting this long before each.
  double trickleSeconds = 0;
  // Sends the body over and over without end (chunked), until the client
  // hangs up or the server stops.
  bool endless = false;

  static LoopbackReply text(std::string body, std::string contentType = "text/plain");
  static LoopbackReply withStatus(int status, std::string body = {}, std::string contentType = "text/plain");
  LoopbackReply header(std::string name, std::string value) const;
  LoopbackReply delayed(double seconds) const;
  LoopbackReply droppedAfter(size_t bytes) const;
  LoopbackReply trickled(double secondsPerByte) const;
  LoopbackReply repeatedEndlessly() const;
};

// An HTTP server on 127.0.0.1 with an ephemeral port, inside the test
// process. Routes are matched on the exact path (query ignored); an
// unrouted path gets 404. Every request is recorded when it arrives,
// before any delay. Thread-safe.
class LoopbackServer {
 public:
  using Handler = std::function<LoopbackReply(const RecordedRequest&)>;
  // PEM files for an HTTPS server.
  struct Tls {
    std::string certFile;
    std::string keyFile;
  };

  // Keeps connections open between requests, for tests of connection
  // reuse; stopping such a server may wait a second for an idle one.
  struct KeepConnections {};

  LoopbackServer();
  explicit LoopbackServer(KeepConnections);
  explicit LoopbackServer(const Tls& tls);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const;
  // "http://127.0.0.1:PORT" (https for a TLS server).
  std::string baseUrl() const;
  // baseUrl() followed by `pathAndQuery` ("/market/json?funcno=1").
  std::string url(std::string_view pathAndQuery) const;

  void on(std::string path, LoopbackReply reply);
  void on(std::string path, Handler handler);

  std::vector<RecordedRequest> requests() const;
  size_t requestCount() const;
  // The latest request; an empty record when none came.
  RecordedRequest lastRequest() const;
  void clearRequests();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pf::testing
