/*
 * Takes photo uploads, records each one and replies with a summary row or an error envelope.
 * install registers one handler for each function number, and both lead to upload. The mutex
 * guards the recorded uploads and the pending failure, which tests may touch while the server is
 * answering.
 */
#include "tools/demo_server/ImageServlet.h"

#include "tools/demo_server/DemoServlet.h"

namespace demo {

namespace {

// The first match wins. A missing name gives "", the same as an empty value.
std::string valueOf(const std::vector<std::pair<std::string, std::string>>& pairs, const std::string& name) {
  for (const auto& [n, v] : pairs) {
    if (n == name) return v;
  }
  return "";
}

}  // namespace

std::string ImageServlet::Upload::field(const std::string& name) const { return valueOf(fields, name); }
std::string ImageServlet::Upload::cookie(const std::string& name) const { return valueOf(cookies, name); }

void ImageServlet::start(DemoEnvironment& environment) { environment.keep(install(environment.server(kHost))); }

std::shared_ptr<ImageServlet> ImageServlet::install(DemoHttpServer& server) {
  auto servlet = std::make_shared<ImageServlet>();
  // The server holds only a weak pointer, so the caller must keep the returned one. Once it is
  // gone, uploads answer "-1".
  std::weak_ptr<ImageServlet> weak = servlet;
  for (const char* number : {"501525", "501526"}) {
    const std::string funcNo = number;
    server.function(kPath, funcNo, [weak, funcNo](const DemoRequest& request) {
      auto me = weak.lock();
      return me ? me->upload(request, funcNo) : servletError("-1", "服务已停止");
    });
  }
  return servlet;
}

void ImageServlet::failNext(std::string errorNo, std::string errorInfo, int status) {
  std::lock_guard lock(mutex_);
  failNext_ = Failure{std::move(errorNo), std::move(errorInfo), status};
}

std::vector<ImageServlet::Upload> ImageServlet::uploads() const {
  std::lock_guard lock(mutex_);
  return uploads_;
}

DemoReply ImageServlet::upload(const DemoRequest& request, const std::string& funcNo) {
  Upload upload;
  upload.funcNo = funcNo;
  upload.cookies = request.cookies();
  for (const auto& part : request.parts) {
    // An "img_data" part without a file name counts as a text field, leaving the picture empty.
    if (part.name == "img_data" && !part.filename.empty()) {
      upload.fileName = part.filename;
      upload.fileType = part.contentType;
      upload.fileBytes = part.content;
    } else {
      upload.fields.emplace_back(part.name, part.content);
    }
  }
  std::optional<Failure> fail;
  {
    std::lock_guard lock(mutex_);
    uploads_.push_back(upload);
    // Takes the pending failure and clears it under one lock, so it hits a single upload. The
    // upload is recorded first, so failed ones show up in uploads() too.
    fail.swap(failNext_);
  }
  if (fail) {
    DemoReply reply = servletError(fail->errorNo, fail->errorInfo);
    reply.status = fail->status;
    return reply;
  }
  if (upload.fileBytes.empty()) return servletError("-" + funcNo, "影像文件为空");
  return servletReply(nlohmann::json::array({{{"user_id", upload.field("user_id")},
                                              {"img_type", upload.field("img_type")},
                                              {"photo_type", upload.field("photo_type")},
                                              {"img_size", std::to_string(upload.fileBytes.size())}}}));
}

}  // namespace demo
