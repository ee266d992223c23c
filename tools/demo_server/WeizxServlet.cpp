/*
 * Makes up a public-account article feed from the clock and a hash, with nothing stored: the same
 * day and slot give the same title, text and pictures on each request. Pieces are addressed by
 * their place counted from the newest, and the list and the article build their rows through the
 * same function, so they agree. An id sent by a client is turned back into such a place first. The
 * picture links in those rows lead back to this server, where the image is drawn from the date and
 * name in its path.
 */
#include "tools/demo_server/WeizxServlet.h"

#include <algorithm>
#include <cstdio>

#include "tools/demo_server/DemoCalendar.h"
#include "tools/demo_server/DemoPng.h"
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
// Some titles have no placeholders. They go through format as well, which is harmless because
// snprintf ignores surplus arguments; a title with more than two would read arguments that were
// not passed.
const char *const kAfternoon[] = {
    "盘后点评（%d月%d日）：两市成交放量，新能源板块领涨",
    "港股通日报（%d月%d日）：南向资金净流入，科网股表现活跃",
    "投资者教育：如何理解市盈率与市净率",
    "基金定投课堂：定投时点与止盈策略",
    "融资融券知识问答：维持担保比例是什么",
    "新股申购提示（%d月%d日）：本周共有三只新股发行",
    "风险提示：警惕冒充证券公司名义的非法荐股",
};

// The sections of an article, three texts each.
const char *const kReview[3] = {
    "上一交易日两市震荡走高，沪指收涨0.6%，深证成指涨0.9%，创业板指涨1.2%；两市成交额较前日放大约一成，"
    "超过三千只个股上涨，市场情绪明显回暖。",
    "两市窄幅整理，沪指微跌0.2%，深证成指与创业板指小幅收红；成交额与前日基本持平，资金在板块间快速轮动，"
    "赚钱效应一般。",
    "指数早盘冲高后回落，午后企稳，沪指全天收涨0.3%；金融与消费板块护盘，题材股分化，两市成交额维持在万亿元上方。",
};
// The count of three is fixed by the paragraph helper in article, which takes an array of exactly
// three texts; another size would not compile.
const char *const kSectors[3] = {
    "新能源板块受政策与订单双重催化，光伏与储能龙头放量上涨；半导体板块在国产替代预期下延续强势，"
    "建议关注业绩确定性高的设备与材料环节。",
    "消费板块估值回到历史中枢下方，白酒、家电等龙头获北向资金增持；医药板块经过调整后性价比提升，"
    "可逢低关注创新药与医疗器械。",
    "券商板块受益于成交回暖与资本市场改革预期，估值修复空间较大；银行板块股息率处于高位，适合稳健型投资者配置。",
};
const char *const kAdvice[3] = {
    "指数处于震荡区间中枢，建议保持五至六成仓位，围绕业绩确定性高的行业龙头做波段，避免追高题材股。",
    "市场量能尚待确认，建议控制仓位、均衡配置，逢回调分批布局，同时关注海外市场波动带来的扰动。",
    "中长期看好经济复苏带来的结构性机会，可通过指数基金定投平滑波动，短线操作注意设置止损。",
};

// snprintf cuts off what does not fit in 256 bytes. A Chinese character takes three bytes in
// UTF-8, so a title has room for about 80.
std::string format(const char *pattern, int month, int day) {
  char buf[256];
  std::snprintf(buf, sizeof buf, pattern, month, day);
  return buf;
}

// Splits a date held as one number: 20260316 gives 2026, then 202603 % 100 = 3, then 16, printed
// as 2026-03-16.
std::string dashed(int date) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", date / 10000, date / 100 % 100, date % 100);
  return buf;
}

// Values below 1 give the fallback and large ones are capped at 1000, so 0 becomes the fallback
// and 5000 becomes 1000. The cap is applied before the cast, so a huge number cannot overflow the
// int.
int positiveInt(const DemoRequest &request, const char *name, int fallback) {
  long long value = request.intParam(name, fallback);
  return value < 1 ? fallback : static_cast<int>(std::min<long long>(value, 1000));
}

// A picture of the feed, drawn from its name: the cover of a day's
// morning piece is a wide banner in the day's colours, the pictures of an
// article small bar charts.
std::string pictureOf(const std::string &name, int date) {
  const bool cover = name == "cover";
  const int width = cover ? 320 : 300;
  const int height = cover ? 150 : 160;
  // The seed depends only on the date and the name, so a picture looks the same each time it is
  // fetched, while the pictures of one article differ.
  uint64_t seed = rnd::hash(static_cast<uint64_t>(date), {rnd::tag("weizx picture"), rnd::tag(name)});
  const double hue = rnd::uniform(seed);
  // Two colours of the firm's blues and greens, picked by the day.
  const uint8_t top[3] = {static_cast<uint8_t>(20 + 40 * hue), static_cast<uint8_t>(110 + 60 * hue), 210};
  const uint8_t bottom[3] = {static_cast<uint8_t>(10 + 20 * hue), 60, static_cast<uint8_t>(120 + 40 * hue)};
  std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 3));
  constexpr int kBars = 12;
  for (int y = 0; y < height; ++y) {
    const double t = static_cast<double>(y) / height;
    for (int x = 0; x < width; ++x) {
      uint8_t *p = &pixels[static_cast<size_t>((y * width + x) * 3)];
      // Blends from the top colour to the bottom one; t runs from 0 in the first row to just under
      // 1 in the last.
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(top[c] + (bottom[c] - top[c]) * t);
      // Rising bars along the bottom, lighter than the ground.
      const int bar = x * kBars / width;
      // y grows downwards, so a larger random number lifts the top of the bar. On the 150 pixel
      // cover it starts from 127.5 and rises by up to 67.5 when the number is 1. Hashing the bar's
      // index gives all its columns the same height.
      const double barTop = height * (cover ? 0.85 : 0.9) -
                            height * (cover ? 0.45 : 0.7) * rnd::uniform(rnd::hash(seed, {static_cast<uint64_t>(bar)}));
      // The first four columns of each stripe stay dark, which separates the bars.
      if (y > barTop && x % (width / kBars) > 3) {
        // Without the clamp a bright channel would wrap round: 210 + 70 is 280, which a byte would
        // store as 24.
        for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(std::min(255, p[c] + 70));
      }
    }
  }
  return pngOfRgb(width, height, pixels);
}

}  // namespace

void WeizxServlet::start(DemoEnvironment &environment) {
  // Both handlers hold a copy of the shared pointer, which keeps the servlet alive for as long as
  // the server keeps either of them.
  auto servlet = std::make_shared<WeizxServlet>(environment.sharedClock());
  DemoHttpServer &server = environment.server(kHost);
  server.dispatch(kPath, "funcNo",
                  [servlet](const DemoRequest &request) { return DemoReply::json(servlet->answer(request)); });
  server.routeFolder(kUploadFolder, [servlet](const DemoRequest &request) { return servlet->picture(request.path); });
}

DemoReply WeizxServlet::picture(const std::string &path) const {
  // "/upload/weizx/20260316/cover.png": the folder, a date and a name.
  const std::string folder = std::string(kUploadFolder) + "weizx/";
  DemoReply missing = DemoReply::text("not found");
  missing.status = 404;
  // The length is tested before the character after the date is read, so that index is within the
  // path. The nine characters are eight for the date and one for the slash.
  if (!path.starts_with(folder) || path.size() < folder.size() + 9 || path[folder.size() + 8] != '/') return missing;
  const std::string date = path.substr(folder.size(), 8);
  const std::string file = path.substr(folder.size() + 9);
  if (!std::all_of(date.begin(), date.end(), [](unsigned char c) { return std::isdigit(c); })) return missing;
  // Only the names the feed links to are drawn; anything else is a 404. A new picture in an
  // article has to be added here too.
  for (const char *name : {"cover", "p1", "p2", "p3", "sign"}) {
    if (file == std::string(name) + ".png")
      return DemoReply::text(pictureOf(name, std::atoi(date.c_str())), "image/png");
  }
  return missing;
}

WeizxServlet::WeizxServlet(std::shared_ptr<const DemoClock> clock) : clock_(std::move(clock)) {}

Json WeizxServlet::answer(const DemoRequest &request) const {
  std::string funcNo = request.param("funcNo");
  if (funcNo == "1000921") return list(request);
  if (funcNo == "1000922") return article(request);
  return servletFailure("-999", "不支持的功能号:" + funcNo);
}

// Place 0 is today's afternoon piece. With two pieces a day, place 3 is 3 / 2 = 1 day back and
// slot 2 - 1 - 1 = 0, yesterday's morning. The id is built from the day and slot instead of the
// place, so it still names the same piece after newer ones appear.
Json WeizxServlet::item(int newest) const {
  int day = chinaEpochDay(clock_->now()) - newest / kPerDay;
  int slot = kPerDay - 1 - newest % kPerDay;  // the afternoon piece is the newer
  int date = dateOfEpochDay(day);
  uint64_t pick = rnd::hash(static_cast<uint64_t>(day), {rnd::tag("weizx"), static_cast<uint64_t>(slot)});
  const char *pattern = slot == 0 ? kMorning[pick % std::size(kMorning)] : kAfternoon[pick % std::size(kAfternoon)];
  // Afternoon pieces, the newest of a day, carry the day's cover picture.
  std::string image = slot == 1 ? std::string(kUploadFolder) + "weizx/" + std::to_string(date) + "/cover.png" : "";
  return {{"id", std::to_string(day * kPerDay + slot)},
          {"title", format(pattern, date / 100 % 100, date % 100)},
          {"publish_date", dashed(date)},
          {"image_path", image}};
}

// Reverses the id made by item. With two pieces a day and today as day 20528, id 41054 is day
// 20527, slot 0, and so place 1 * 2 + 1 = 3.
std::optional<int> WeizxServlet::placeOf(const std::string &id) const {
  // An empty id needs its own test, since all_of accepts an empty range. Nine digits at most keep
  // atoi within an int.
  if (id.empty() || !std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c); }) ||
      id.size() > 9) {
    return std::nullopt;
  }
  int value = std::atoi(id.c_str());
  int newestDay = chinaEpochDay(clock_->now());
  int newest = (newestDay - value / kPerDay) * kPerDay + (kPerDay - 1 - value % kPerDay);
  // A negative place is a piece from a day still to come, and one past the end has dropped out of
  // the feed; both count as not found.
  if (newest < 0 || newest >= kDays * kPerDay) return std::nullopt;
  return newest;
}

Json WeizxServlet::list(const DemoRequest &request) const {
  if (request.param("weixin_pk") != kWeixinPk) return servletFailure("-1", "公众号不存在");
  int page = positiveInt(request, "curPage", 1);
  int perPage = positiveInt(request, "numPerPage", 10);
  int total = kDays * kPerDay;
  Json data = Json::array();
  // A page past the end yields an empty array, still with the correct totals.
  for (long long i = static_cast<long long>(page - 1) * perPage;
       i < total && i < static_cast<long long>(page) * perPage; ++i) {
    data.push_back(item(static_cast<int>(i)));
  }
  // Numbers are sent as text. The page count rounds up: 61 rows at 10 a page give 70 / 10 = 7.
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
  const int day = chinaEpochDay(clock_->now()) - *place / kPerDay;
  const std::string pictures = std::string(kUploadFolder) + "weizx/" + std::to_string(dateOfEpochDay(day)) + "/";
  // Three pictures of the feed's own server, each under its section, and a
  // signature whose class comes before its source; the sections' text is
  // picked by the day.
  const uint64_t pick = rnd::hash(static_cast<uint64_t>(day), {rnd::tag("weizx article")});
  // The salt differs per section, so the three choices do not move in step. The pick depends on
  // the day alone, so both pieces of a day share their section texts.
  auto paragraph = [&](const char *const(&choices)[3], uint64_t salt) {
    return std::string("<p>") + choices[rnd::hash(pick, {salt}) % 3] + "</p>";
  };
  row["content"] = "<p>" + row["title"].get<std::string>() +
                   "</p><p>本文由澄川证券研究所整理，仅供参考，不构成投资建议。</p>"
                   "<p>一、市场回顾</p>" +
                   paragraph(kReview, 1) + "<p><img src=\"" + pictures +
                   "p1.png\" alt=\"\"/></p><p>图1：近十个交易日两市成交额</p>"
                   "<p>二、行业观察</p>" +
                   paragraph(kSectors, 2) + "<p><img src=\"" + pictures +
                   "p2.png\"/></p><p>图2：申万一级行业本周涨跌幅</p>"
                   "<p>三、操作建议</p>" +
                   paragraph(kAdvice, 3) + "<p><img src=\"" + pictures +
                   "p3.png\"/></p><p>图3：北向资金近期净流入</p>"
                   "<p>市场有风险，投资需谨慎。</p><p><img class=\"sign\" src=\"" +
                   pictures + "sign.png\"/></p>";
  row["source"] = "澄川证券";
  return servletRows(Json::array({row}));
}

}  // namespace demo
