#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "tools/demo_server/DemoClock.h"
#include "tools/demo_server/DemoEnvironment.h"
#include "tools/demo_server/DemoHttpServer.h"

namespace demo {

// The stand-in for the firm's micro-news servlet ("/servlet/json", "funcNo"):
// the news feed of its public account, two articles a day for the last two
// weeks, newest first.
//   1000921 list: "curPage" (from 1), "numPerPage", "weixin_pk" → one row
//           whose "data" lists the page's items ("id", "title",
//           "publish_date", "image_path"), with the paging figures.
//   1000922 article: "id" (and "title") → one row with the article's
//           "title", "publish_date", "content" (HTML) and "image_path".
// and the pictures these name, under "/upload/" (PNG; 404 for others).
class WeizxServlet {
 public:
  static constexpr const char *kHost = "weixin.juyue-sec.example";
  static constexpr const char *kPath = "/servlet/json";
  // The public account the application's list requests name.
  static constexpr const char *kWeixinPk = "gh_5a1f0c9e37b2";
  static constexpr int kDays = 14;
  static constexpr int kPerDay = 2;
  static constexpr const char *kUploadFolder = "/upload/";

  static void start(DemoEnvironment &environment);

  explicit WeizxServlet(std::shared_ptr<const DemoClock> clock);

  nlohmann::json answer(const DemoRequest &request) const;
  // The picture of a path under the upload folder.
  DemoReply picture(const std::string &path) const;

 private:
  nlohmann::json list(const DemoRequest &request) const;
  nlohmann::json article(const DemoRequest &request) const;
  // The item of the n-th article from the newest (without its content).
  nlohmann::json item(int newest) const;
  // The place of an article id among the current ones; nothing when the id
  // is not one of them.
  std::optional<int> placeOf(const std::string &id) const;

  std::shared_ptr<const DemoClock> clock_;
};

}  // namespace demo
