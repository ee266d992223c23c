/*
 * Checks the news feed's list, article and picture answers by calling the servlet directly, with
 * no HTTP server between. The fixture fixes the clock at one afternoon, so dates, picture folders
 * and totals can be written out as literals. The tests feed one answer into the next: ids, titles
 * and picture paths come out of a list page and go back in as an article request or a picture
 * path.
 */
#include "tools/demo_server/WeizxServlet.h"

#include <gtest/gtest.h>

#include <set>

namespace weizx_servlet_test {

using namespace demo;
using Json = nlohmann::json;

DemoRequest request(std::vector<std::pair<std::string, std::string>> params) {
  DemoRequest r;
  r.method = "GET";
  r.path = WeizxServlet::kPath;
  r.params = std::move(params);
  return r;
}

class WeizxServletTest : public ::testing::Test {
 protected:
  // Declared before the servlet because members are built in this order and the servlet takes the
  // clock. The test keeps a non-const pointer, so it can move the time the servlet sees.
  std::shared_ptr<DemoClock> clock = DemoClock::fixed(*DemoClock::parseChinaTime("2026-03-16 14:05:00"));
  WeizxServlet servlet{clock};

  Json page(int curPage, int perPage) {
    return servlet.answer(request({{"funcNo", "1000921"},
                                   {"curPage", std::to_string(curPage)},
                                   {"numPerPage", std::to_string(perPage)},
                                   {"weixin_pk", WeizxServlet::kWeixinPk}}));
  }
};

TEST_F(WeizxServletTest, PagesListTheNewestFirst) {
  Json first = page(1, 10);
  ASSERT_EQ(first["error_no"], "0");
  const Json &row = first["results"][0];
  // 14 days of 2 articles make 28 rows, which at 10 a page need 3 pages. The figures are text, not
  // numbers.
  EXPECT_EQ(row["totalRows"], "28");
  EXPECT_EQ(row["totalPages"], "3");
  ASSERT_EQ(row["data"].size(), 10u);
  // Two a day: the afternoon piece with the day's cover picture first,
  // then the morning piece.
  EXPECT_EQ(row["data"][0]["publish_date"], "2026-03-16");
  EXPECT_EQ(row["data"][0]["image_path"], "/upload/weizx/20260316/cover.png");
  EXPECT_EQ(row["data"][1]["publish_date"], "2026-03-16");
  EXPECT_EQ(row["data"][1]["image_path"], "");
  EXPECT_EQ(row["data"][2]["publish_date"], "2026-03-15");

  // Pages 1 and 2 take 20 of the 28, which leaves 8. A page past the end is an empty array, not an
  // error.
  EXPECT_EQ(page(3, 10)["results"][0]["data"].size(), 8u);
  EXPECT_EQ(page(4, 10)["results"][0]["data"], Json::array());
  std::set<std::string> ids;
  for (int p = 1; p <= 3; ++p) {
    Json reply = page(p, 10);
    for (const auto &item : reply["results"][0]["data"]) ids.insert(item["id"].get<std::string>());
  }
  // The set folds duplicates, so 28 proves that no id is repeated across the pages.
  EXPECT_EQ(ids.size(), 28u);
  EXPECT_EQ(servlet.answer(request({{"funcNo", "1000921"}, {"curPage", "1"}, {"weixin_pk", "other"}}))["error_no"],
            "-1");
}

TEST_F(WeizxServletTest, ArticlesOfTheListAndNoOthers) {
  Json item = page(1, 10)["results"][0]["data"][1];
  Json article = servlet.answer(request({{"funcNo", "1000922"}, {"id", item["id"]}, {"title", item["title"]}}));
  ASSERT_EQ(article["error_no"], "0");
  const Json &row = article["results"][0];
  EXPECT_EQ(row["title"], item["title"]);
  EXPECT_EQ(row["publish_date"], item["publish_date"]);
  const std::string content = row["content"];
  for (const char *picture : {"p1", "p2", "p3"}) {
    EXPECT_NE(content.find(std::string("<img src=\"/upload/weizx/20260316/") + picture + ".png\""), std::string::npos);
  }
  EXPECT_NE(content.find("<img class=\"sign\" src=\"/upload/weizx/20260316/sign.png\""), std::string::npos);

  // An empty id, one that is not a number, a short number, and one too large for 32 bits.
  for (const char *id : {"", "abc", "1", "99999999999"}) {
    EXPECT_EQ(servlet.answer(request({{"funcNo", "1000922"}, {"id", id}}))["error_no"], "-1") << id;
  }
  // Articles older than the list's two weeks are gone.
  Json last = page(3, 10)["results"][0]["data"][7];
  EXPECT_EQ(servlet.answer(request({{"funcNo", "1000922"}, {"id", last["id"]}}))["error_no"], "0");
  // The list reached back from 03-16 to 03-03. One day (86400 seconds) later it starts at 03-04,
  // so the id that was just found drops out.
  clock->advance(86400);
  EXPECT_EQ(servlet.answer(request({{"funcNo", "1000922"}, {"id", last["id"]}}))["error_no"], "-1");
}

TEST_F(WeizxServletTest, ServesThePicturesItNamesAsPng) {
  const std::string cover = page(1, 10)["results"][0]["data"][0]["image_path"];
  for (const std::string &path : {cover, std::string("/upload/weizx/20260316/p2.png")}) {
    DemoReply reply = servlet.picture(path);
    EXPECT_EQ(reply.status, 200) << path;
    EXPECT_EQ(reply.contentType, "image/png");
    // The eight bytes of the PNG signature. None of them is zero, so the literal is compared
    // whole.
    EXPECT_TRUE(reply.body.starts_with("\x89PNG\r\n\x1a\n"));
  }
  // In turn: an unknown picture name, a date of seven digits, a path without the feed's folder,
  // and a date that is not digits.
  for (const char *path : {"/upload/weizx/20260316/p9.png", "/upload/weizx/2026031/cover.png", "/upload/other.png",
                           "/upload/weizx/abcdefgh/cover.png"}) {
    EXPECT_EQ(servlet.picture(path).status, 404) << path;
  }
}

}  // namespace weizx_servlet_test
