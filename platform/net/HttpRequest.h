#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/UrlEncoding.h"

namespace pf {

enum class HttpMethod { Get, Post, Head };

// One part of a multipart/form-data body: a text part, or a file part when
// `filePath` is set (the file is read when the request is sent).
struct MultipartPart {
  std::string name;
  std::string value;        // a text part's text
  std::string filePath;     // a file part's file
  std::string fileName;     // the name the server sees; default: the file's own name
  std::string contentType;  // a file part's type; default: from the file's extension

  static MultipartPart text(std::string name, std::string value);
  static MultipartPart file(std::string name, std::string filePath, std::string fileName = {},
                            std::string contentType = {});
};

// What to send. A request with `form` fields goes out as a POST with the
// body "k=v&..." and the content type
// "application/x-www-form-urlencoded; charset=utf-8"; one with `parts` as a
// multipart/form-data POST.
struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;
  FormFields headers;  // extra request headers, e.g. {"RANGE", "bytes=600-"}
  FormFields form;
  std::vector<MultipartPart> parts;
  // Cookies sent beside those the client's cookie store holds for the URL.
  FormFields cookies;
  // The request fails when its whole reply has not come within this long,
  // however steadily it trickles in (a download only when nothing moves for
  // this long).
  double timeoutSeconds = 10;
  // The request fails (TooLarge) as soon as the reply's Content-Length
  // announces more than this many bytes, before its body comes, or when
  // its body grows beyond them (after any content decoding): curl stops the
  // transfer there, rather than the body growing until memory runs out.
  static constexpr size_t kDefaultMaxReplyBytes = 64u << 20;
  size_t maxReplyBytes = kDefaultMaxReplyBytes;
  // A download to a file: as large as it is and as long as it takes while
  // it moves (no size cap; the time-out counts silence only).
  bool download = false;
  // False: the request opens a connection of its own and closes it after
  // the reply, instead of reusing one the client keeps open.
  bool persistentConnection = true;
  // For a load a web page asks for (a script's request, a navigation of
  // the page), the URL of the document that asked, as its web view knows
  // it; the web view sets it whatever the page gave. "" when no document
  // loaded from a URL asked: the application's own loads, and documents
  // made from an HTML text or bytes, whatever their base URL. URL scheme
  // handlers read it to tell which pages may use them.
  std::string requestingDocumentURL;

  static HttpRequest get(std::string url);
  static HttpRequest head(std::string url);
  // A form request: a POST when there are fields, a plain GET when there
  // are none.
  static HttpRequest formRequest(std::string url, FormFields fields);
  static HttpRequest multipart(std::string url, std::vector<MultipartPart> parts);
};

}  // namespace pf
