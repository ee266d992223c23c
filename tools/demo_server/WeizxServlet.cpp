#include "tools/demo_server/WeizxServlet.h"

#include <algorithm>
#include <cstdio>

#include "tools/demo_server/DemoCalendar.h"
#include "tools/demo_server/DemoRandom.h"
#include "tools/demo_server/TradeDemoAccount.h"

namespace demo {

namespace {

using Json = nlohmann::json;

// Morning pieces (slot 0) and afternoon pieces (slot 1); %d/%d is the
// month and day.
const char *const kMorning[] = {
    "澄川晨报（%d月%d日）：隔夜外盘普涨，关注科技与消费主线",
    "早盘策略（%d月%d日）：量能温和放大，指数有望延续震荡上行",
    "晨会纪要（%d月%d日）：政策预期升温，券商板块值得关注",
    "开盘前瞻（%d月%d日）：北向资金持续流入，蓝筹估值修复",
};
const char *const kAfternoon[] = {
    "盘后点评（%d月%d日）：两市成交放量，新能源板块领涨",
    "港股通日报（%d月%d日）：南向资金净流入，科网股表现活跃",
    "投资者教育：如何理解市盈率与市净率",
    "基金定投课堂：定投时点与止盈策略",
    "融资融券知识问答：维持担保比例是什么",
    "新股申购提示（%d月%d日）：本周共有三只新股发行",
    "风险提示：警惕冒充证券公司名义的非法荐股",
};

std::string format(const char *pattern, int month, int day) {
  char buf[256];
  std::snprintf(buf, sizeof buf, pattern, month, day);
  return buf;
}

std::string dashed(int date) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", date / 10000, date / 100 % 100, date % 100);
  return buf;
}

int positiveInt(const DemoRequest &request, const char *name, int fallback) {
  long long value = request.intParam(name, fallback);
  return value < 1 ? fallback : static_cast<int>(std::min<long long>(value, 1000));
}

}  // namespace

void WeizxServlet::start(DemoEnvironment &environment) {
  auto servlet = std::make_shared<WeizxServlet>(environment.sharedClock());
  environment.server(kHost).dispatch(
      kPath, "funcNo", [servlet](const DemoRequest &request) { return DemoReply::json(servlet->answer(request)); });
}

WeizxServlet::WeizxServlet(std::shared_ptr<const DemoClock> clock) : clock_(std::move(clock)) {}

Json WeizxServlet::answer(const DemoRequest &request) const {
  std::string funcNo = request.param("funcNo");
  if (funcNo == "1000921") return list(request);
  if (funcNo == "1000922") return article(request);
  return servletFailure("-999", "不支持的功能号:" + funcNo);
}

Json WeizxServlet::item(int newest) const {
  int day = chinaEpochDay(clock_->now()) - newest / kPerDay;
  int slot = kPerDay - 1 - newest % kPerDay;  // the afternoon piece is the newer
  int date = dateOfEpochDay(day);
  uint64_t pick = rnd::hash(static_cast<uint64_t>(day), {rnd::tag("weizx"), static_cast<uint64_t>(slot)});
  const char *pattern = slot == 0 ? kMorning[pick % std::size(kMorning)] : kAfternoon[pick % std::size(kAfternoon)];
  // Morning pieces carry the day's cover picture.
  std::string image = slot == 0 ? "/upload/weizx/" + std::to_string(date) + "/cover.jpg" : "";
  return {{"id", std::to_string(day * kPerDay + slot)},
          {"title", format(pattern, date / 100 % 100, date % 100)},
          {"publish_date", dashed(date)},
          {"image_path", image}};
}

std::optional<int> WeizxServlet::placeOf(const std::string &id) const {
  if (id.empty() || !std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c); }) ||
      id.size() > 9) {
    return std::nullopt;
  }
  int value = std::atoi(id.c_str());
  int newestDay = chinaEpochDay(clock_->now());
  int newest = (newestDay - value / kPerDay) * kPerDay + (kPerDay - 1 - value % kPerDay);
  if (newest < 0 || newest >= kDays * kPerDay) return std::nullopt;
  return newest;
}

Json WeizxServlet::list(const DemoRequest &request) const {
  if (request.param("weixin_pk") != kWeixinPk) return servletFailure("-1", "公众号不存在");
  int page = positiveInt(request, "curPage", 1);
  int perPage = positiveInt(request, "numPerPage", 10);
  int total = kDays * kPerDay;
  Json data = Json::array();
  for (long long i = static_cast<long long>(page - 1) * perPage;
       i < total && i < static_cast<long long>(page) * perPage; ++i) {
    data.push_back(item(static_cast<int>(i)));
  }
  Json row = {{"data", std::move(data)},
              {"curPage", std::to_string(page)},
              {"numPerPage", std::to_string(perPage)},
              {"totalRows", std::to_string(total)},
              {"totalPages", std::to_string((total + perPage - 1) / perPage)}};
  return servletRows(Json::array({row}));
}

Json WeizxServlet::article(const DemoRequest &request) const {
  auto place = placeOf(request.param("id"));
  if (!place) return servletFailure("-1", "文章不存在或已下线");
  Json row = item(*place);
  std::string date = row["publish_date"];
  std::string picture = "/upload/weizx/" + date + "/p1.jpg";
  row["content"] = "<p>" + row["title"].get<std::string>() +
                   "</p><p>本文由澄川证券研究所整理，仅供参考，不构成投资建议。</p>"
                   "<p><img src=\"" +
                   picture +
                   "\" alt=\"\"/></p>"
                   "<p>市场有风险，投资需谨慎。</p>";
  row["source"] = "澄川证券";
  return servletRows(Json::array({row}));
}

}  // namespace demo
