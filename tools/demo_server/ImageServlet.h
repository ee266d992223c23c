#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/demo_server/DemoEnvironment.h"
#include "tools/demo_server/DemoHttpServer.h"

namespace demo {

// The stand-in for the firm's image servlet ("/servlet/json", function
// number in "funcNo"): account pages upload a customer's photos to it in a
// multipart POST.
//   501525 a photo of a document, 501526 the customer's face (image type 3)
// Each upload is kept (its parts, its file and its cookies) and answered
// with the envelope and one row {"user_id", "img_type", "photo_type",
// "img_size"}; an upload without a picture in "img_data" answers the error
// "-501525" / "-501526" "影像文件为空". Faults: the server's own (status
// 500, a dropped connection, a reply that is no JSON), and failNext for an
// error envelope.
class ImageServlet {
 public:
  static constexpr const char* kHost = "image.juyue-sec.example";
  static constexpr const char* kPath = "/servlet/json";
  // The upload address a page hands to the photo plug-in.
  static constexpr const char* kUploadUrl = "http://image.juyue-sec.example/servlet/json";

  struct Upload {
    std::string funcNo;
    std::vector<std::pair<std::string, std::string>> fields;  // the text parts
    std::vector<std::pair<std::string, std::string>> cookies;
    std::string fileName;  // of "img_data"
    std::string fileType;
    std::string fileBytes;
    std::string field(const std::string& name) const;
    std::string cookie(const std::string& name) const;
  };

  static void start(DemoEnvironment& environment);
  static std::shared_ptr<ImageServlet> install(DemoHttpServer& server);

  // The next upload answers this error envelope with the status.
  void failNext(std::string errorNo, std::string errorInfo, int status = 200);
  std::vector<Upload> uploads() const;

 private:
  DemoReply upload(const DemoRequest& request, const std::string& funcNo);

  mutable std::mutex mutex_;
  std::vector<Upload> uploads_;
  struct Failure {
    std::string errorNo;
    std::string errorInfo;
    int status = 200;
  };
  std::optional<Failure> failNext_;
};

}  // namespace demo
