/*
 * Builds request and multipart-part values by filling a default-constructed struct and moving the
 * arguments in. Nothing is sent, opened or checked here, so a caller can still set other fields,
 * such as headers or the time-out, on the returned value.
 */
#include "platform/net/HttpRequest.h"

namespace pf {

MultipartPart MultipartPart::text(std::string name, std::string value) {
  MultipartPart part;
  part.name = std::move(name);
  part.value = std::move(value);
  return part;
}

MultipartPart MultipartPart::file(std::string name, std::string filePath, std::string fileName,
                                  std::string contentType) {
  MultipartPart part;
  part.name = std::move(name);
  part.filePath = std::move(filePath);
  part.fileName = std::move(fileName);
  part.contentType = std::move(contentType);
  return part;
}

HttpRequest HttpRequest::get(std::string url) {
  HttpRequest request;
  request.url = std::move(url);
  return request;
}

HttpRequest HttpRequest::head(std::string url) {
  HttpRequest request;
  request.method = HttpMethod::Head;
  request.url = std::move(url);
  return request;
}

HttpRequest HttpRequest::formRequest(std::string url, FormFields fields) {
  HttpRequest request;
  // Tested before the move below, which may leave `fields` empty: one field gives POST, none gives
  // GET.
  request.method = fields.empty() ? HttpMethod::Get : HttpMethod::Post;
  request.url = std::move(url);
  request.form = std::move(fields);
  return request;
}

HttpRequest HttpRequest::multipart(std::string url, std::vector<MultipartPart> parts) {
  HttpRequest request;
  // POST even when `parts` is empty, unlike formRequest.
  request.method = HttpMethod::Post;
  request.url = std::move(url);
  request.parts = std::move(parts);
  return request;
}

}  // namespace pf
