#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace demo {

// One part of a multipart/form-data body.
struct DemoPart {
  std::string name;
  std::string filename;  // a file part's; "" for a text part
  std::string contentType;
  std::string content;
};

// A request as the server received it.
struct DemoRequest {
  std::string method;  // "GET", "POST", ...
  std::string path;    // as sent, without the query
  std::string query;   // the raw text after '?', exactly as sent; "" when none
  std::string body;
  // Decoded query parameters and form fields, in the order they came, then
  // the text parts of a multipart body.
  std::vector<std::pair<std::string, std::string>> params;
  // The parts of a multipart body, in name order.
  std::vector<DemoPart> parts;
  // The headers, names as sent.
  std::vector<std::pair<std::string, std::string>> headers;

  // The first value of a header (any letter case), "" when absent.
  std::string header(std::string_view name) const;
  // The name and value of each cookie the "Cookie" headers carry.
  std::vector<std::pair<std::string, std::string>> cookies() const;

  // The first value of a parameter, "" when absent.
  std::string param(std::string_view name) const;
  bool has(std::string_view name) const;
  // The parameter read as a whole number; `fallback` when absent or not one.
  long long intParam(std::string_view name, long long fallback) const;
};

// The highest page number a paged reply serves (a page past the data is
// empty); a larger one is read as this, so page offsets cannot overflow.
inline constexpr long long kMaxPage = 1'000'000;

struct DemoReply {
  int status = 200;
  std::string body;
  std::string contentType = "application/json; charset=utf-8";
  // The connection closes in the middle of the reply (as DemoFault::drop,
  // but chosen by the handler, e.g. for one customer).
  bool drop = false;

  static DemoReply json(const nlohmann::json& value);
  static DemoReply text(std::string body, std::string contentType = "text/plain; charset=utf-8");
  static DemoReply dropped();
};

// A fault a test or a demo user asks for on a route or one function number.
struct DemoFault {
  enum class Kind {
    Delay,        // answer normally after `seconds` of real time
    ServerError,  // status 500 with an HTML page
    NotJson,      // status 200, a body that is no JSON
    Drop,         // the connection closes in the middle of the reply
    Hold,         // the reply waits until releaseHeld() (or the server stops)
    ErrorCode,    // status 200, an envelope with "errorNo" -1 and no rows
    Garbage,      // the handler's JSON reply with every value in
                  // "results" replaced by the text "--"
    Dashes,       // the same with only the numbers in "results" replaced
                  // by "--" (a feed without prices; names and codes stay)
    Blank,        // the same with only the texts in "results" replaced by
                  // the empty text (an article sent without its text)
    BadByte,      // the handler's reply with a byte that is no UTF-8 (0xFF)
                  // before the first text in "results"
    Oversized,    // the handler's reply with its "results" rows repeated
                  // kOversizedCopies times (a time line of 2,000 days)
    OddNumbers,   // the numbers in "results" replaced in turn by the text
                  // "NaN", the text "Infinity", the number 1e300 and an
                  // integer beyond 64 bits (a broken feed's numbers)
    NewestFirst,  // the "results" rows regrouped by their first entry (a
                  // five-day line's date), the groups newest first, each
                  // group's rows in their order
    BadDate,      // the last "results" row sent once more with its first
                  // entry (a time line's or a bar's date) 20261399, a day
                  // no calendar has
    Sized,        // the handler's reply with its "results" rows repeated
                  // until the body is `bytes` long (spaces fill the rest);
                  // sent without a length, in chunks, when `chunked`
  };
  static constexpr int kOversizedCopies = 2000;
  static constexpr int kBadDate = 20261399;
  Kind kind = Kind::ServerError;
  double seconds = 0;
  size_t bytes = 0;
  bool chunked = false;
  // Garbage, Dashes and Blank: only the first `rows` rows under "results"
  // are sent (a reply whose every row says so in the client's log, one
  // line for the reply); 0: all of them.
  size_t rows = 0;
  // How many requests it applies to; negative: until cleared.
  int times = -1;

  static DemoFault delay(double seconds);
  static DemoFault serverError();
  static DemoFault notJson();
  static DemoFault drop();
  static DemoFault hold();
  static DemoFault errorCode();
  static DemoFault garbage();
  static DemoFault dashes();
  static DemoFault blank();
  static DemoFault badByte();
  static DemoFault oversized();
  static DemoFault oddNumbers();
  static DemoFault newestFirst();
  static DemoFault badDate();
  static DemoFault sized(size_t bytes, bool chunked = false);
  DemoFault once() const;
};

// An HTTP server on 127.0.0.1 standing in for one of the firm's hosts, on a
// given or an ephemeral port, answering from its own worker threads. Routes
// match the exact path, whatever the method; a dispatched path hands each
// request to the handler registered for the value of one parameter (the
// function number: "funcno" on the quote server, "funcNo" on the servlets).
// Every request is recorded as it arrives, before any fault; the record
// keeps the latest kKeptRequests of them. Thread-safe: routes and faults may
// change while it serves.
class DemoHttpServer {
 public:
  using Handler = std::function<DemoReply(const DemoRequest&)>;

  static constexpr size_t kKeptRequests = 256;

  // Listens at once; a port that cannot be bound throws std::runtime_error
  // with a message.
  explicit DemoHttpServer(std::string name, int port = 0, int threads = 32);
  ~DemoHttpServer();
  DemoHttpServer(const DemoHttpServer&) = delete;
  DemoHttpServer& operator=(const DemoHttpServer&) = delete;

  const std::string& name() const;
  int port() const;
  // "127.0.0.1:PORT", the form the host table takes.
  std::string address() const;
  // "http://127.0.0.1:PORT".
  std::string baseUrl() const;

  void route(const std::string& path, Handler handler);
  // Requests on any path under the folder ("/upload/" takes
  // "/upload/a/b.jpg") that no exact route or dispatch takes.
  void routeFolder(const std::string& folder, Handler handler);
  // Requests on `path` go to the handler of their `param` value; a value
  // without a handler goes to `fallback`.
  void dispatch(const std::string& path, const std::string& param, Handler fallback);
  // The handler of one function number on a dispatched path (a path not
  // dispatched yet dispatches by "funcNo" with a fallback answering 404).
  void function(const std::string& path, const std::string& number, Handler handler);

  void fault(const std::string& path, DemoFault fault);
  void fault(const std::string& path, const std::string& number, DemoFault fault);
  void clearFaults();
  // Lets every held reply go.
  void releaseHeld();
  // How many replies wait for releaseHeld() now.
  size_t heldCount() const;
  // Blocks until at least `count` replies are held, at most
  // `timeoutSeconds` of real time; returns whether they were (a release
  // that comes before a request reaches its hold would not free it).
  bool waitForHeld(size_t count, double timeoutSeconds) const;

  // The latest requests (at most kKeptRequests), oldest first.
  std::vector<DemoRequest> requests() const;
  // Every request since the start or the last clearRequests().
  size_t requestCount() const;
  // The latest request; an empty record when none came.
  DemoRequest lastRequest() const;
  void clearRequests();
  // Blocks until at least `count` requests have been recorded, at most
  // `timeoutSeconds` of real time; returns whether they came.
  bool waitForRequests(size_t count, double timeoutSeconds) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace demo
