/*
 * Sends real multipart requests over HTTP to a local server and checks both the replies and what
 * the servlet recorded. Each test gets its own server and servlet, so the upload counts start at
 * zero.
 */
#include "tools/demo_server/ImageServlet.h"

#include <gtest/gtest.h>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/net/HttpClient.h"

namespace image_servlet_test {

using demo::ImageServlet;
using Json = nlohmann::json;

class ImageServletTest : public ::testing::Test {
 protected:
  void SetUp() override { servlet = ImageServlet::install(server); }
  // A multipart upload of the function with a picture file (none when "").
  pf::HttpResult upload(const std::string& funcNo, const std::string& picture) {
    std::vector<pf::MultipartPart> parts = {pf::MultipartPart::text("funcNo", funcNo),
                                            pf::MultipartPart::text("user_id", "u 1"),
                                            pf::MultipartPart::text("img_type", funcNo == "501526" ? "3" : "4"),
                                            pf::MultipartPart::text("photo_type", "3")};
    // The picture goes through a temporary file, whose name and extension supply the file name and
    // type checked later.
    if (!picture.empty()) {
      const std::string path = pf::files::join(pf::Folders::tmp(), "u1_3.jpg");
      EXPECT_TRUE(pf::files::atomicWrite(path, picture));
      parts.push_back(pf::MultipartPart::file("img_data", path));
    }
    auto request = pf::HttpRequest::multipart(server.baseUrl() + ImageServlet::kPath, std::move(parts));
    request.cookies = {{"clientinfo", "ios|3.1"}, {"JSESSIONID", "S1"}};
    return pf::HttpClient::shared().sendBlocking(std::move(request));
  }

  // Declared before servlet, which is therefore released first. The server's handlers hold only a
  // weak pointer to it.
  demo::DemoHttpServer server{"image"};
  std::shared_ptr<ImageServlet> servlet;
};

TEST_F(ImageServletTest, UploadsAreKeptWithTheirPartsAndCookiesAndAnswered) {
  // Two raw bytes plus the 14 characters of " picture bytes" make the img_size of 16. The space
  // also ends the hex escape. The raw bytes show that content which isn't text arrives unchanged.
  auto done = upload("501526", "\xFF\xD8 picture bytes");
  ASSERT_TRUE(done.finished());
  EXPECT_EQ(Json::parse(done.response.body),
            (Json{{"error_no", "0"},
                  {"error_info", ""},
                  {"results", {{{"user_id", "u 1"}, {"img_type", "3"}, {"photo_type", "3"}, {"img_size", "16"}}}}}));
  ASSERT_EQ(servlet->uploads().size(), 1u);
  const auto kept = servlet->uploads()[0];
  EXPECT_EQ(kept.funcNo, "501526");
  EXPECT_EQ(kept.field("user_id"), "u 1");
  EXPECT_EQ(kept.cookie("clientinfo"), "ios|3.1");
  EXPECT_EQ(kept.cookie("JSESSIONID"), "S1");
  EXPECT_EQ(kept.fileName, "u1_3.jpg");
  EXPECT_EQ(kept.fileType, "image/jpeg");
  EXPECT_EQ(kept.fileBytes, "\xFF\xD8 picture bytes");

  // No picture, then an error asked for at a status of its own.
  EXPECT_EQ(Json::parse(upload("501525", "").response.body)["error_no"], "-501525");
  // Applies to the next upload only, so the one after it succeeds again.
  servlet->failNext("-9", "签名错误", 500);
  auto failed = upload("501525", "x");
  EXPECT_EQ(failed.response.status, 500);
  EXPECT_EQ(Json::parse(failed.response.body)["error_info"], "签名错误");
  EXPECT_EQ(Json::parse(upload("501525", "x").response.body)["error_no"], "0");
  // The upload without a picture and the failed one are recorded as well: 1 + 1 + 1 + 1.
  EXPECT_EQ(servlet->uploads().size(), 4u);
}

}  // namespace image_servlet_test
