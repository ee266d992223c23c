/*
 * Answers the function numbers of a stock information servlet with invented but repeatable texts
 * and figures. One const InfoServer, shared by the registered handlers, checks the number and the
 * stock code in answer and passes the request to the method that builds the reply. Nothing
 * generated is stored: draw hashes the market's seed, the security's key and a label into a
 * number, so an article can be rebuilt from its id alone. The list and the single article agree
 * because both go through listSize, newestSlot and makeArticle. Profile, finance, holders and
 * section index dereference the share unchecked and rely on answer having found it.
 */
#include "tools/demo_server/InfoServer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "tools/demo_server/DemoCalendar.h"
#include "tools/demo_server/DemoMarket.h"
#include "tools/demo_server/DemoRandom.h"
#include "tools/demo_server/DemoServlet.h"

namespace demo {

using Json = nlohmann::json;

namespace {

// ---- texts --------------------------------------------------------------------

std::string infoTwoDigits(int n) {
  // Sixteen bytes hold a 32-bit int with its sign and the final zero, so a value above 99 is
  // printed in full, not cut.
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// Dates are plain integers of the form yyyymmdd: 20260316 gives 2026, then 202603 % 100 = 3
// printed as "03", then 16.
std::string infoDashedDate(int date) {
  return std::to_string(date / 10000) + "-" + infoTwoDigits(date / 100 % 100) + "-" + infoTwoDigits(date % 100);
}

// "2026-03-16 14:05:09", China time.
std::string chinaStamp(double seconds) {
  // Minute 845 of the day gives 845 / 60 = 14 and 845 % 60 = 5, shown as "14:05".
  int minute = chinaMinuteOfDay(seconds);
  return infoDashedDate(dateOfEpochDay(chinaEpochDay(seconds))) + " " + infoTwoDigits(minute / 60) + ":" +
         infoTwoDigits(minute % 60) + ":" + infoTwoDigits(chinaSecondOfMinute(seconds));
}

// "3月16日", as articles write a day.
std::string chinaDay(double seconds) {
  // Month and day are not padded here, unlike in infoDashedDate: 20260105 gives "1月5日".
  int date = dateOfEpochDay(chinaEpochDay(seconds));
  return std::to_string(date / 100 % 100) + "月" + std::to_string(date % 100) + "日";
}

std::string infoFixed(double value, int digits) {
  // snprintf is given the size, so a very long number would be cut at 63 characters instead of
  // running past the buffer.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", digits, value);
  return buf;
}

// The array's length is deduced, so a list can grow without a change here. u must not be negative.
template <size_t N>
const char* pickFrom(const char* const (&list)[N], double u) {
  // With eight entries u = 0.99 gives 7.92, so index 7; the min keeps u = 1 on the last entry too.
  return list[std::min(N - 1, static_cast<size_t>(u * N))];
}

// Compares with '0' and '9' directly, so the result does not depend on the locale and a char with
// a negative value is no problem.
bool isStockCode(std::string_view code) {
  return code.size() == 6 && std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The company's name without the "ST" of a company in trouble.
std::string baseName(std::string name) {
  // The first match returns, so at most one prefix is removed. company sends the pinyin through
  // here as well as the name.
  for (std::string_view prefix : {"*ST", "ST"}) {
    if (name.starts_with(prefix)) return name.substr(prefix.size());
  }
  return name;
}

// ---- company facts ----------------------------------------------------------

struct City {
  const char* region;  // the region sector's name, "" for the others
  const char* name;
  const char* districts[3];
  const char* postal;  // first three digits
  const char* area;    // telephone area code
};

// Fill all three districts in a new row: company picks an index from 0 to 2 and would append a
// null pointer for a missing one.
constexpr City kCities[] = {
    {"上海板块", "上海市", {"浦东新区", "黄浦区", "徐汇区"}, "200", "021"},
    {"北京板块", "北京市", {"西城区", "朝阳区", "海淀区"}, "100", "010"},
    {"广东板块", "广东省深圳市", {"福田区", "南山区", "罗湖区"}, "518", "0755"},
    {"浙江板块", "浙江省杭州市", {"滨江区", "西湖区", "萧山区"}, "310", "0571"},
    {"江苏板块", "江苏省南京市", {"鼓楼区", "建邺区", "江宁区"}, "210", "025"},
    {"山东板块", "山东省济南市", {"历下区", "槐荫区", "市中区"}, "250", "0531"},
    {"", "四川省成都市", {"锦江区", "武侯区", "高新区"}, "610", "028"},
    {"", "湖北省武汉市", {"江汉区", "洪山区", "东湖新技术开发区"}, "430", "027"},
    {"", "福建省福州市", {"鼓楼区", "台江区", "仓山区"}, "350", "0591"},
    {"", "湖南省长沙市", {"岳麓区", "芙蓉区", "天心区"}, "410", "0731"},
    {"", "天津市", {"和平区", "河西区", "滨海新区"}, "300", "022"},
    {"", "重庆市", {"渝中区", "江北区", "两江新区"}, "400", "023"},
};
// Rows 0 to 5 have a region sector, rows 6 to 11 have none. company draws its fallback city from
// this index on, so a new region row belongs before it and raises this number.
constexpr size_t kFirstOtherCity = 6;

const char* const kRoads[] = {"人民路", "解放路", "建设大道", "科技园路", "长江路", "中山路", "滨江大道", "世纪大道"};
const char* const kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周",
                                 "徐", "孙", "马", "朱", "胡", "郭", "何", "林", "罗", "高"};
const char* const kGivenNames[] = {"建国", "志强", "海涛", "明远", "立新", "晓峰", "宏伟", "振华", "文斌", "国平",
                                   "秀英", "丽华", "俊杰", "思远", "嘉怡", "永康", "德明", "宇航", "凯",   "敏"};
const char* const kLawFirms[] = {"北京正和律师事务所",     "上海浦江明诚律师事务所", "广东华南立达律师事务所",
                                 "浙江钱塘信衡律师事务所", "江苏金陵同德律师事务所", "四川蜀都恒信律师事务所"};

// finance multiplies net assets by leverage and divides net profit by margin, so margin must not
// be zero. With a margin of 0.38 a net profit of 38 stands for a revenue of 100.
struct IndustryFacts {
  const char* name;
  const char* scope;  // business scope
  double leverage;    // total assets over net assets
  double margin;      // net profit over operating revenue
};

// The names are compared with the market's sector names as whole strings. An industry without a
// row here gets a general business scope and drawn ratios.
constexpr IndustryFacts kIndustryFacts[] = {
    {"银行",
     "吸收公众存款；发放短期、中期和长期贷款；办理国内外结算；办理票据承兑与贴现；发行金融债券；"
     "代理发行、代理兑付、承销政府债券；买卖政府债券、金融债券；从事同业拆借；外汇业务；"
     "经国务院银行业监督管理机构批准的其他业务。",
     12.5, 0.38},
    {"证券",
     "证券经纪；证券投资咨询；与证券交易、证券投资活动有关的财务顾问；证券承销与保荐；证券自营；"
     "证券资产管理；融资融券；证券投资基金代销；代销金融产品。",
     4.2, 0.33},
    {"保险", "人身保险、财产保险业务；再保险业务；保险资金运用业务；经保险监督管理机构批准的其他业务。", 9, 0.09},
    {"房地产", "房地产开发经营；物业管理；自有房屋租赁；建筑材料销售；经批准的其他业务。", 4.8, 0.07},
    {"钢铁", "钢铁冶炼、钢材轧制；金属材料、焦炭及副产品的生产和销售；冶金技术开发与服务。", 2.4, 0.04},
    {"煤炭", "煤炭开采、洗选及销售；煤化工产品生产；矿山设备租赁与维修。", 2.2, 0.14},
    {"电力", "电力、热力的生产和供应；电力项目的投资、开发与运营；新能源发电。", 3.1, 0.12},
    {"医药生物", "药品研发、生产和销售；医疗器械的研发与销售；生物技术开发、技术转让与咨询。", 1.5, 0.15},
    {"电子", "电子元器件、集成电路、显示器件的研发、生产和销售；电子产品技术开发与服务。", 1.8, 0.09},
    {"计算机", "计算机软硬件的开发、销售；信息系统集成；数据处理与存储服务；信息技术咨询。", 1.6, 0.11},
    {"通信", "通信设备及终端的研发、生产和销售；通信工程施工；增值电信业务。", 1.8, 0.08},
    {"汽车", "汽车及零部件的研发、生产和销售；汽车租赁；二手车经纪；新能源汽车技术开发。", 2.6, 0.05},
    {"食品饮料", "食品、饮料、酒类产品的生产和销售；农副产品收购；包装材料生产。", 1.4, 0.28},
    {"交通运输", "道路、水路、航空运输；港口经营；仓储物流；货运代理。", 2.3, 0.1},
    {"家用电器", "家用电器及配件的研发、生产和销售；智能家居产品开发；售后服务。", 2.5, 0.08},
};

// Returns null for an industry without a row, and the callers must be ready for it. The pointer
// leads into the constant table, so it stays valid and must not be freed.
const IndustryFacts* factsOf(const std::string& industry) {
  for (const auto& f : kIndustryFacts) {
    if (industry == f.name) return &f;
  }
  return nullptr;
}

// holders takes nine neighbours from this list, wrapping at the end. With fewer than nine entries
// a name would appear twice in one reply.
const char* const kHolders[] = {"香港中央结算有限公司",
                                "中国证券金融股份有限公司",
                                "中央汇金资产管理有限责任公司",
                                "全国社保基金一零三组合",
                                "中国工商银行股份有限公司－华泰柏瑞沪深300交易型开放式指数证券投资基金",
                                "中国人寿保险股份有限公司－传统－普通保险产品",
                                "中国建设银行股份有限公司－易方达沪深300交易型开放式指数发起式证券投资基金",
                                "大成基金－农业银行－大成中证金融资产管理计划",
                                "中国银行股份有限公司－华夏上证50交易型开放式指数证券投资基金",
                                "新华人寿保险股份有限公司－分红－个人分红",
                                "全国社保基金一一八组合",
                                "基本养老保险基金八零二组合"};

// ---- article texts ----------------------------------------------------------

constexpr char kTypeLetters[] = "NGP";  // news, notices (公告), comments (评论)
// The letter of an index's news: an index's code is its own on both
// exchanges, while a share may carry the same code as an index.
constexpr char kIndexNewsLetter = 'Z';
// Hours between two articles of a list, per type.
constexpr int kSlotHours[] = {7, 29, 47};

const char* const kMedia[] = {"证券时报", "中国证券报", "上海证券报", "证券日报",
                              "新华财经", "第一财经",   "经济参考报", "财联社"};
const char* const kReporters[] = {"王晓岚", "陈立", "刘思远", "赵婷", "周明轩", "孙可", "黄静怡", "杨帆"};
const char* const kBrokers[] = {"聚岳证券研究所", "华信证券研究所", "东海通研究",
                                "国泰鼎信证券",   "中金联合研究部", "申港证券研究所"};
const char* const kAnalysts[] = {"林涵", "郭子墨", "韩雪", "邱振宇", "唐宁", "郑一鸣"};

// u chooses the title and a fills in its figure; makeArticle passes a from 5 to 44. For a = 17 and
// year 2026 the first case reads 2025 and 17 / 3 + 2 = 7 and 17 % 10 = 7, so "7.7%".
std::string newsTitle(const std::string& name, const std::string& industry, double u, int a, int year) {
  switch (static_cast<int>(u * 8)) {
    case 0:
      return name + "：" + std::to_string(year - 1) + "年净利润同比增长" + std::to_string(a / 3 + 2) + "." +
             std::to_string(a % 10) + "%";
    case 1:
      return name + "获北向资金连续" + std::to_string(a / 5 + 3) + "个交易日净买入";
    case 2:
      return "机构调研" + name + "：" + industry + "业务数字化转型提速";
    case 3:
      return name + "成交额突破" + std::to_string(a) + "亿元 换手率明显放大";
    case 4:
      return industry + "板块午后走强，" + name + "涨逾" + std::to_string(a / 10 + 1) + "%";
    case 5:
      return name + "董事长：坚持长期主义，持续提升股东回报";
    case 6:
      return "多家券商上调" + name + "目标价 看好全年业绩";
    // Takes the last eighth of the range, and u = 1 as well.
    default:
      return name + "股东大会召开在即 分红方案受关注";
  }
}

// Market news about an index: its close, the turnover, the money flows.
std::string indexNewsTitle(const std::string& name, double u, int a) {
  // For a = 27 the closing gain is 27 / 20 = 1 and 27 % 10 = 7, so "1.7%".
  switch (static_cast<int>(u * 6)) {
    case 0:
      return name + "早盘窄幅震荡 两市成交额较昨日小幅放大";
    case 1:
      return name + "收涨" + std::to_string(a / 20) + "." + std::to_string(a % 10) + "% 券商板块领涨";
    case 2:
      return "北向资金全天净买入" + std::to_string(a + 10) + "亿元 " + name + "震荡走高";
    case 3:
      return name + "午后翻红 科技成长股表现活跃";
    case 4:
      return "机构展望下周走势：" + name + "有望延续震荡修复";
    default:
      return name + "成份股定期调整结果公布 " + std::to_string(a / 4 + 3) + "只股票调入";
  }
}

// Yearly papers name the year before the article's own. For a = 30 the board title has term 30 / 8
// + 6 = 9 and meeting 30 % 12 + 2 = 8.
std::string noticeTitle(const std::string& name, double u, int a, int year) {
  switch (static_cast<int>(u * 8)) {
    case 0:
      return name + "：关于召开" + std::to_string(year - 1) + "年年度股东大会的通知";
    case 1:
      return name + "：第" + std::to_string(a / 8 + 6) + "届董事会第" + std::to_string(a % 12 + 2) + "次会议决议公告";
    case 2:
      return name + "：关于回购股份进展情况的公告";
    case 3:
      return name + "：关于控股股东部分股份质押的公告";
    case 4:
      return name + "：" + std::to_string(year - 1) + "年度利润分配方案实施公告";
    case 5:
      return name + "：独立董事" + std::to_string(year - 1) + "年度述职报告";
    case 6:
      return name + "：关于获得政府补助的公告";
    default:
      return name + "：关于股东减持股份计划的预披露公告";
  }
}

std::string commentTitle(const std::string& name, double u) {
  switch (static_cast<int>(u * 6)) {
    case 0:
      return name + "深度报告：盈利能力稳中有升，龙头地位稳固";
    case 1:
      return name + "点评：业绩符合预期，分红提升吸引力";
    case 2:
      return name + "跟踪报告：估值处于历史低位，维持“买入”评级";
    case 3:
      return name + "年报点评：经营韧性凸显，现金流持续改善";
    case 4:
      return name + "调研纪要：新业务放量在即";
    default:
      return name + "季报点评：成本压力缓解，毛利率回升";
  }
}

}  // namespace

// ---- the module ---------------------------------------------------------------

struct InfoServer::Article {
  // Type letter, six-digit code, dash and time slot. article reads it back by fixed positions, so
  // a change of the format must be made in both places.
  std::string id;
  // A separate number for the list rows; article looks texts up by id, not by this.
  std::string articleId;
  std::string title;
  // Seconds since 1970, turned into China time only when printed.
  double time = 0;
  std::string source;
  std::string author;
  std::string writer;  // notices have none
  std::string content;
};

void InfoServer::start(DemoEnvironment& environment) {
  // The handlers capture this pointer by value, so the object lives as long as one of them does,
  // well after start has returned.
  auto info = std::make_shared<const InfoServer>(environment.market());
  DemoHttpServer& server = environment.server(kHost);
  server.dispatch(kPath, "funcNo",
                  [](const DemoRequest& r) { return servletError("-999", "不支持的功能号:" + r.param("funcNo")); });
  // Each number leads to the same answer, which reads funcNo again. A new function has to be added
  // both here and there.
  for (const char* number : {"1002005", "1002006", "1002007", "1002008", "1002009", "1002010"}) {
    server.function(kPath, number, [info](const DemoRequest& r) { return info->answer(r); });
  }
}

// Shares ownership of the market, so it cannot disappear while requests are still being answered.
InfoServer::InfoServer(std::shared_ptr<const DemoMarket> market) : market_(std::move(market)) {}

// The latest report published by the current month, as on the quote
// server: the year's report until April, then the quarters. Returns its
// end date and sets its months (3, 6, 9 or 12).
int InfoServer::reportEnd(int& season) const {
  int date = market_->currentDate();
  int year = date / 10000;
  int month = date / 100 % 100;
  // January to April give 12, May to August 3, September and October 6, November and December 9.
  // On 20260316 the month is 3, so the season is 12 and the end date 20251231.
  season = month <= 4 ? 12 : month <= 8 ? 3 : month <= 10 ? 6 : 9;
  switch (season) {
    case 3:
      return year * 10000 + 331;
    case 6:
      return year * 10000 + 630;
    case 9:
      return year * 10000 + 930;
    default:
      // Season 12 is chosen only from January to April, when the full-year report is that of the
      // year before.
      return (year - 1) * 10000 + 1231;
  }
}

DemoReply InfoServer::answer(const DemoRequest& r) const {
  std::string funcNo = r.param("funcNo");
  // Handled before the stock_code check, because these requests carry the code inside the id. The
  // id's first letter separates company-data sections from articles.
  if (funcNo == "1002006") return r.param("id").starts_with(kF10Letter) ? f10Section(r) : article(r);
  // Unknown numbers must stop here: the last return below takes whatever is left as 1002009.
  if (funcNo != "1002005" && funcNo != "1002007" && funcNo != "1002008" && funcNo != "1002009" && funcNo != "1002010") {
    return servletError("-999", "不支持的功能号:" + funcNo);
  }
  std::string code = r.param("stock_code");
  if (!isStockCode(code)) return servletError("-1", "参数stock_code不正确");
  // Must come before the share lookup. The list also serves indexes, which stock does not find,
  // and replies with an empty list for an unknown code instead of an error.
  if (funcNo == "1002005") return articleList(r);
  // The four methods below dereference stock(code) without a test of their own; this line is what
  // guarantees a share.
  if (!stock(code)) return servletError("-2", "未找到证券代码" + code + "的资料");
  if (funcNo == "1002010") return f10Index(r);
  if (funcNo == "1002007") return company(r);
  if (funcNo == "1002008") return finance(r);
  return holders(r);
}

const DemoSecurity* InfoServer::listed(const std::string& code, const std::string& name) const {
  // The bare code is not enough: 000001 is both the Shanghai composite and
  // a Shenzhen share. The name tells them apart; without a match the share
  // is meant.
  if (!name.empty()) {
    for (const char* market : {"SH", "SZ"}) {
      const DemoSecurity* s = market_->find(market, code);
      // The name must match exactly, and the security must be a share or an index; other kinds are
      // passed over.
      if (s && s->name == name && (s->isStock() || s->isIndex())) return s;
    }
  }
  // Can still be null, when no share has the code either.
  return stock(code);
}

// Finds the index even when a share has the same code; article needs this for ids with the index
// news letter. Shanghai is tried first.
const DemoSecurity* InfoServer::index(const std::string& code) const {
  for (const char* market : {"SH", "SZ"}) {
    const DemoSecurity* s = market_->find(market, code);
    if (s && s->isIndex()) return s;
  }
  return nullptr;
}

// Null when the code is unknown or belongs only to something other than a share.
const DemoSecurity* InfoServer::stock(const std::string& code) const {
  // The servlet takes the bare code; of a code both exchanges use, the
  // share is meant, not the index.
  for (const char* market : {"SH", "SZ"}) {
    const DemoSecurity* s = market_->find(market, code);
    if (s && s->isStock()) return s;
  }
  return nullptr;
}

// The same security, label and n give the same number for a given seed, so replies repeat without
// being stored. Two facts that should differ need different labels, and renaming a label changes
// the generated data. Callers scale the result as a fraction from 0 to just under 1.
double InfoServer::draw(const DemoSecurity& s, std::string_view what, long long n) const {
  return rnd::uniform(
      rnd::hash(market_->seed(), {rnd::tag("info"), rnd::tag(s.key()), rnd::tag(what), static_cast<uint64_t>(n)}));
}

// The general word returned for a missing sector has no row in kIndustryFacts, so factsOf then
// gives null and the drawn values are used.
std::string InfoServer::industryName(const DemoSecurity& s) const {
  const DemoSector* sector = market_->sector(s.industry);
  return sector ? sector->name : "相关";
}

int InfoServer::listSize(const DemoSecurity& s, int type) const {
  // Base plus a drawn part of the spread: news 40 to 69, notices 24 to 43, comments 12 to 26. A
  // draw of 0.5 for notices gives 24 + 10 = 34. The size does not change with the clock, so an old
  // article drops out when a new slot ends.
  constexpr int kBase[] = {40, 24, 12};
  constexpr int kSpread[] = {30, 20, 15};
  // Also protects the two tables below, which are indexed by type - 1.
  if (type < 1 || type > 3) return 0;
  // An index has market news, and no notices or research of its own.
  if (s.isIndex()) return type == 1 ? 50 + static_cast<int>(draw(s, "list size", type) * 20) : 0;
  // A share listed in the last days has nothing written about it yet.
  if (isNewListing(s)) return 0;
  return kBase[type - 1] + static_cast<int>(draw(s, "list size", type) * kSpread[type - 1]);
}

// Articles sit in time slots counted from 1970; the newest slot of a list
// is the last one that has ended, so every article is in the past and keeps
// its id while the clock moves on.
long long InfoServer::newestSlot(int type) const {
  // News slots last 7 * 3600 = 25200 seconds. At second 1000000 the quotient is 39.68, so slot 39
  // is still running and the result is 38, which ended at 982800. type must be 1 to 3, as it
  // indexes the table unchecked.
  return static_cast<long long>(std::floor(market_->now() / (kSlotHours[type - 1] * 3600.0))) - 1;
}

// Depends only on the security, the type and the slot besides the market's data, so the list row
// and the later text request build the same article.
InfoServer::Article InfoServer::makeArticle(const DemoSecurity& s, int type, long long slot) const {
  Article a;
  // Must be set first: the draws below use the id as part of their label, which gives each article
  // its own values.
  a.id = std::string(1, s.isIndex() ? kIndexNewsLetter : kTypeLetters[type - 1]) + s.code + "-" + std::to_string(slot);
  double slotSeconds = kSlotHours[type - 1] * 3600.0;
  // Each slot holds one article at a drawn point inside it, so descending slots are also
  // descending times. News slot 38 with a draw of 0.5 gives 957600 + 12600 = 970200.
  a.time = std::floor(slot * slotSeconds + draw(s, a.id + "time") * slotSeconds);
  // Stays between 30000000 and 89999999, so it has eight digits.
  a.articleId = std::to_string(30000000 + static_cast<long long>(draw(s, a.id + "articleid") * 60000000));
  std::string name = s.name;
  std::string industry = industryName(s);
  double u = draw(s, a.id + "title");
  // From 5 to 44. Title and text share this one figure.
  int n = static_cast<int>(draw(s, a.id + "figure") * 40) + 5;
  // Taken from the article's own time, not from today, so its title does not change when the year
  // turns.
  int year = dateOfEpochDay(chinaEpochDay(a.time)) / 10000;
  // Tested before the type, because an index has its own titles and texts. listSize offers
  // articles for it only under type 1.
  if (s.isIndex()) {
    a.title = indexNewsTitle(name, u, n);
    a.source = pickFrom(kMedia, draw(s, a.id + "source"));
    a.author = pickFrom(kReporters, draw(s, a.id + "author"));
    a.writer = pickFrom(kReporters, draw(s, a.id + "writer"));
    // The turnover runs from 5 * 200 + 6000 = 7000 to 44 * 200 + 6000 = 14800. Source and author
    // are quoted in the text, so they have to be set before it.
    a.content =
        "<p>　　" + chinaDay(a.time) + "，" + name + "全天震荡运行，沪深两市成交额合计约" +
        std::to_string(n * 200 + 6000) +
        "亿元。</p>"
        "<p>　　盘面上，券商、半导体和新能源板块表现活跃，部分前期热门板块出现回调。北向资金全天呈净流入态势。</p>"
        "<p>　　分析人士认为，随着稳增长政策持续发力，市场风险偏好有望逐步修复，短期" +
        name + "或维持区间震荡格局。<br/>&nbsp;&nbsp;（" + a.source + " 记者 " + a.author + "）</p>";
  } else if (type == 1) {
    a.title = newsTitle(name, industry, u, n, year);
    a.source = pickFrom(kMedia, draw(s, a.id + "source"));
    a.author = pickFrom(kReporters, draw(s, a.id + "author"));
    a.writer = pickFrom(kReporters, draw(s, a.id + "writer"));
    a.content = "<p>　　" + chinaDay(a.time) + "，" + name +
                "发布消息称，公司围绕主营业务持续推进改革创新，各项经营指标稳中向好。</p>"
                "<p>　　记者了解到，今年以来公司积极服务实体经济，重点领域投入同比增长<strong>" +
                std::to_string(n) +
                "%</strong>，客户规模和业务结构进一步优化。</p>"
                "<p>　　市场人士表示，随着政策效应逐步显现，" +
                industry + "行业景气度有望延续，公司作为细分领域龙头有望充分受益。<br/>&nbsp;&nbsp;（" + a.source +
                " 记者 " + a.author + "）</p>";
  } else if (type == 2) {
    a.title = noticeTitle(name, u, n, year);
    // Set before the content, which refers the reader to this exchange's website.
    a.source = s.market == "SH" ? "上海证券交易所" : "深圳证券交易所";
    a.author = name;
    // Signed with baseName, so a mark such as "*ST" does not enter the company's full name. The
    // year is written separately because chinaDay leaves it out.
    a.content =
        "<p>　　本公司董事会及全体董事保证本公告内容不存在任何虚假记载、误导性陈述或者重大遗漏，"
        "并对其内容的真实性、准确性和完整性承担法律责任。</p>"
        "<p><strong>重要内容提示：</strong></p>"
        "<p>　　●本次事项已经公司董事会审议通过。<br/>　　●本次事项不会对公司日常经营产生重大影响。</p>"
        "<p>　　一、基本情况</p><p>　　本次事项的具体内容详见" +
        a.source + "网站及公司指定信息披露媒体。</p>" + "<p>　　特此公告。</p><p align=\"right\">" + baseName(name) +
        "股份有限公司董事会<br/>" + std::to_string(year) + "年" + chinaDay(a.time) + "</p>";
  } else {
    a.title = commentTitle(name, u);
    a.source = pickFrom(kBrokers, draw(s, a.id + "source"));
    a.author = pickFrom(kAnalysts, draw(s, a.id + "author"));
    a.writer = pickFrom(kAnalysts, draw(s, a.id + "writer"));
    // The growth figure runs from 5 / 2 + 4 = 6 to 44 / 2 + 4 = 26 percent.
    a.content = "<p><strong>投资要点</strong></p><p>　　事件：" + name +
                "发布最新经营数据，收入与利润均实现稳健增长，符合我们此前预期。</p>"
                "<p>　　盈利预测：我们预计公司未来三年净利润复合增速约" +
                std::to_string(n / 2 + 4) +
                "%，维持“买入”评级。</p>"
                "<p>　　风险提示：宏观经济下行；行业竞争加剧；政策变化超预期。</p><p>（" +
                a.source + " 分析师 " + a.author + "）</p>";
  }
  return a;
}

DemoReply InfoServer::articleList(const DemoRequest& r) const {
  std::string type = r.param("type");
  if (type != "1" && type != "2" && type != "3") return servletError("-1", "参数type不正确");
  // The check above leaves only the single characters 1 to 3, so this gives a valid type for the
  // tables.
  int t = type[0] - '0';
  // Bounded, so that no page a client asks for overflows the offset.
  long long page = std::clamp(r.intParam("page", 1), 1LL, kMaxPage);
  // At least 1, so a page never has a negative or zero length, and at most 100 to limit the work
  // of one request.
  long long pageSize = std::clamp(r.intParam("pageSize", 20), 1LL, 100LL);
  Json rows = Json::array();
  // A code the demo market does not list simply has no articles.
  const DemoSecurity* s = listed(r.param("stock_code"), r.param("stock_name"));
  if (!s) return servletReply(std::move(rows));
  long long total = listSize(*s, t);
  long long newest = newestSlot(t);
  // Like the firm's server, the first page of the news holds every item
  // there is, whatever size was asked: the application shows the first rows
  // and offers more only on a reply longer than a page of 20.
  long long from = (page - 1) * pageSize;
  // With 55 news items page 1 covers rows 0 to 54 at any page size. With 34 notices and a size of
  // 20, page 2 covers rows 20 to 33, as the loop also stops at total.
  long long to = t == 1 && page == 1 ? total : page * pageSize;
  for (long long i = from; i < total && i < to; ++i) {
    // Row 0 is the newest slot and each further row is one slot older, which gives the
    // newest-first order without sorting.
    Article a = makeArticle(*s, t, newest - i);
    Json row = {{"id", a.id},
                {"articleid", a.articleId},
                {"title", a.title},
                {"datetime", chinaStamp(a.time)},
                {"source", a.source},
                {"author", a.author},
                {"xgrq", infoDashedDate(dateOfEpochDay(chinaEpochDay(a.time)))}};
    // Notices have no writer: the servlet leaves the key out.
    if (!a.writer.empty()) row["writer"] = a.writer;
    rows.push_back(std::move(row));
  }
  return servletReply(std::move(rows));
}

DemoReply InfoServer::article(const DemoRequest& r) const {
  // Ids read "N600000-123456": type letter, code, time slot.
  std::string id = r.param("id");
  auto notFound = [] { return servletError("-3", "资讯不存在或已删除"); };
  const bool indexNews = !id.empty() && id[0] == kIndexNewsLetter;
  // The index letter is not among the type letters, so it is mapped to the first one and counts as
  // type 1. The length of 3 keeps the search from matching the string's final zero.
  const char* letter = id.empty()  ? nullptr
                       : indexNews ? kTypeLetters
                                   : std::char_traits<char>::find(kTypeLetters, 3, id[0]);
  // The length is tested before id[7] is read. Nine characters are the least: letter, six digits,
  // dash and one digit of the slot.
  if (!letter || id.size() < 9 || id[7] != '-' || !isStockCode(std::string_view(id).substr(1, 6))) {
    return notFound();
  }
  std::string slotText = id.substr(8);
  // Twelve digits fit easily into a long long, so stoll below can neither overflow nor meet a
  // character it rejects.
  if (slotText.empty() || slotText.size() > 12 ||
      !std::all_of(slotText.begin(), slotText.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return notFound();
  }
  // The letter decides which kind is meant, since one code can belong to both a share and an
  // index.
  const DemoSecurity* s = indexNews ? index(id.substr(1, 6)) : stock(id.substr(1, 6));
  if (!s) return notFound();
  int t = static_cast<int>(letter - kTypeLetters) + 1;
  long long slot = std::stoll(slotText);
  long long newest = newestSlot(t);
  // Accepts just the slots the list shows now: with newest 1000 and 40 articles, 961 to 1000. A
  // list size of 0 rejects every slot.
  if (slot > newest || slot <= newest - listSize(*s, t)) return notFound();
  return servletReply(Json::array({Json{{"content", makeArticle(*s, t, slot).content}}}));
}

DemoReply InfoServer::company(const DemoRequest& r) const {
  // answer has already found this share; a call from elsewhere must check the code first.
  const DemoSecurity& s = *stock(r.param("stock_code"));
  std::string name = baseName(s.name);
  // A fallback from rows 6 to 11: a draw of 0.5 gives 6 + 3 = 9. The loop below replaces it when
  // the share belongs to a region sector in the table.
  const City* city =
      &kCities[kFirstOtherCity + static_cast<size_t>(draw(s, "city") * (std::size(kCities) - kFirstOtherCity))];
  for (const auto& sectorCode : s.sectors) {
    const DemoSector* sector = market_->sector(sectorCode);
    // Skips codes the market has no sector for, and sectors of other types. If several regions
    // match, the last one wins.
    if (!sector || sector->type != 3) continue;
    for (const auto& c : kCities) {
      if (sector->name == c.region) city = &c;
    }
  }
  const IndustryFacts* facts = factsOf(industryName(s));
  // Founding years run from 2003 to 2016 for type 18 and from 1988 to 2001 for the others.
  int founded = (s.type == 18 ? 2003 : 1988) + static_cast<int>(draw(s, "founded") * 14);
  // Days stop at 28, so the date exists in each month. With 2010 and draws of 0.5 the month is 7
  // and the day 15, giving 20100715.
  int foundDate = founded * 10000 + (1 + static_cast<int>(draw(s, "month") * 12)) * 100 +
                  (1 + static_cast<int>(draw(s, "day") * 28));
  // At most 89999989, so the fax number, which is this plus 8, keeps eight digits.
  std::string phone = std::to_string(60000000 + static_cast<long long>(draw(s, "phone") * 29999990));
  std::string site = s.pinyin;
  // The lambda takes unsigned char because tolower is undefined for negative values other than
  // EOF.
  std::transform(site.begin(), site.end(), site.begin(), [](unsigned char c) { return std::tolower(c); });
  std::string pinyin = baseName(s.pinyin);
  // The postal code is put together from three fixed digits, two drawn and one drawn: "200", "07"
  // and "4" give "200074". The city supplies address, postal code and area code together, so they
  // match.
  return servletReply(Json::array({Json{
      {"chiname", name + "股份有限公司"},
      {"engname", pinyin + " Co.,Ltd."},
      {"chinameabbr", s.name},
      {"stock_code", s.code},
      {"founddate", infoDashedDate(foundDate)},
      {"legalrepr",
       std::string(pickFrom(kSurnames, draw(s, "legal surname"))) + pickFrom(kGivenNames, draw(s, "legal name"))},
      {"regaddress", std::string(city->name) + city->districts[static_cast<int>(draw(s, "district") * 3)] +
                         pickFrom(kRoads, draw(s, "road")) +
                         std::to_string(1 + static_cast<int>(draw(s, "number") * 998)) + "号"},
      {"postalcode", std::string(city->postal) + infoTwoDigits(static_cast<int>(draw(s, "postal") * 99)) +
                         std::to_string(static_cast<int>(draw(s, "postal2") * 9))},
      {"businesscope", facts ? facts->scope
                             : "从事" + industryName(s) +
                                   "领域产品的研发、生产和销售；技术开发、技术咨询与技术服务；"
                                   "货物及技术进出口；经批准的其他业务。"},
      {"lawfirm", pickFrom(kLawFirms, draw(s, "law firm"))},
      {"securities_ar",
       std::string(pickFrom(kSurnames, draw(s, "ar surname"))) + pickFrom(kGivenNames, draw(s, "ar name"))},
      {"telcode", std::string(city->area) + "-" + phone},
      {"fax", std::string(city->area) + "-" + std::to_string(std::stoll(phone) + 8)},
      {"website", "http://www." + site + ".example.com"},
      {"email", "ir@" + site + ".example.com"},
  }}));
}

DemoReply InfoServer::finance(const DemoRequest& r) const {
  const DemoSecurity& s = *stock(r.param("stock_code"));
  // No report published yet.
  if (isNewListing(s)) return servletReply(Json::array());
  int season = 0;
  // Also sets season, which the share of the year's earnings below depends on.
  int endDate = reportEnd(season);

  const IndustryFacts* facts = factsOf(industryName(s));
  // Without a row for the industry, leverage is drawn from 1.6 to 2.4 and the margin on the next
  // line from 0.05 to 0.15, so it cannot be zero.
  double leverage = facts ? facts->leverage : 1.6 + 0.8 * draw(s, "leverage");
  double margin = facts ? facts->margin : 0.05 + 0.1 * draw(s, "margin");
  // Takes the months' share of the yearly figure: 1.2 with season 3 gives 0.3.
  double eps = s.eps * season / 12.0;
  // Rounded to two decimals before the other amounts are derived, so they start from the figure
  // the reply prints.
  double net = std::round(eps * s.totalShares * 100) / 100;
  // The absolute value keeps revenue positive when the company makes a loss.
  double income = std::abs(net) / margin;
  // Operating profit lies further from zero than net profit in both cases: 100 gives 127, and -100
  // gives -105. Cost is later taken as income minus this, so the three amounts add up, and in a
  // loss the cost exceeds the income.
  double operating = net >= 0 ? net * 1.27 : net * 1.05;
  double total = operating * 1.004;
  // Between 0.6 and 1.6 times the earnings per share, with the same sign.
  double cashOps = eps * (0.6 + draw(s, "cash flow"));
  // Return on equity is earnings over book value in percent: 0.3 over 6 gives 5.00. A book value
  // of zero or less gives 0, which avoids the division.
  return servletReply(Json::array({Json{
      {"enddate", infoDashedDate(endDate)},
      {"total_assets", infoFixed(s.bps * s.totalShares * leverage, 2)},
      {"companycode", std::to_string(10000 + static_cast<int>(draw(s, "company code") * 89999))},
      {"basiceps", infoFixed(eps, 4)},
      {"stock_name", s.name},
      {"stock_code", s.code},
      {"bvps", infoFixed(s.bps, 4)},
      {"business_income", infoFixed(income, 2)},
      {"business_cost", infoFixed(income - operating, 2)},
      {"business_profit", infoFixed(operating, 2)},
      {"total_profit", infoFixed(total, 2)},
      {"net_profit", infoFixed(net, 2)},
      {"netcashflowoperps", infoFixed(cashOps, 4)},
      {"netcashflowps", infoFixed(cashOps * (1.3 * draw(s, "net cash") - 0.5), 4)},
      {"weightedroe", infoFixed(s.bps > 0 ? eps / s.bps * 100 : 0, 2)},
  }}));
}

DemoReply InfoServer::holders(const DemoRequest& r) const {
  const DemoSecurity& s = *stock(r.param("stock_code"));
  if (isNewListing(s)) return servletReply(Json::array());
  int season = 0;
  // Only the end date is used; season is there because reportEnd needs somewhere to put it.
  std::string endDate = infoDashedDate(reportEnd(season));
  std::string name = baseName(s.name);
  // substr counts bytes, and a Chinese character takes three in UTF-8, hence 6.
  std::string top = draw(s, "top holder") < 0.5 ? name.substr(0, 6) + "集团有限公司"  // two characters
                                                : name.substr(0, 6) + "国有资本投资运营有限公司";
  Json rows = Json::array();
  // The largest holder has 18 to 55 percent.
  double pct = 18 + 37 * draw(s, "top pct");
  size_t first = static_cast<size_t>(draw(s, "first holder") * std::size(kHolders));
  for (int rank = 1; rank <= 10; ++rank) {
    // The second holder gets 6 to 20 percent of the first one's share, capped at 4 to 9. With 40
    // and draws of 0.5 that is 5.2, below the cap of 6.5.
    if (rank == 2) pct = std::min(pct * (0.06 + 0.14 * draw(s, "pct", rank)), 4 + 5 * draw(s, "cap"));
    // The factor stays below 0.9, so shares fall from rank to rank: 5.2 times 0.725 gives 3.77.
    if (rank > 2) pct *= 0.55 + 0.35 * draw(s, "pct", rank);
    // Rank 2 takes the entry at first and later ranks the following ones, wrapping round: with
    // first = 10 the ranks 2, 3 and 4 take 10, 11 and 0.
    std::string holder = rank == 1 ? top : kHolders[(first + rank - 2) % std::size(kHolders)];
    // For a billion shares and 5 percent the holding is 50 million shares, printed as "5000.00".
    rows.push_back(Json{{"enddate", endDate},
                        {"shno", std::to_string(rank)},
                        {"shnames", holder},
                        // In ten thousands of shares, as the page's heading says.
                        {"holdsum", infoFixed(s.totalShares * pct / 100 / 1e4, 2)},
                        {"pctoftotalshares", infoFixed(pct, 2)}});
  }
  return servletReply(std::move(rows));
}

// ---- company data (F10) ---------------------------------------------------------

const std::vector<std::string>& InfoServer::f10Titles() {
  // Built once and returned by reference. A title's position plus one is the section number in the
  // guid and the case in f10Section, so a change of order must be made in both.
  static const std::vector<std::string> titles = {"公司简况", "财务分析", "经营分析", "行业分析",
                                                  "股东情况", "股本股改", "分红扩股", "价值分析"};
  return titles;
}

DemoReply InfoServer::f10Index(const DemoRequest& r) const {
  const DemoSecurity& s = *stock(r.param("stock_code"));
  Json rows = Json::array();
  for (size_t i = 0; i < f10Titles().size(); ++i) {
    // The first section of 600000 gets "F600000-1", the form f10Section takes apart again.
    rows.push_back(
        Json{{"guid", std::string(1, kF10Letter) + s.code + "-" + std::to_string(i + 1)}, {"title", f10Titles()[i]}});
  }
  return servletReply(std::move(rows));
}

DemoReply InfoServer::f10Section(const DemoRequest& r) const {
  // Ids read "F600000-3": the letter, the code, the section from 1.
  const std::string id = r.param("id");
  auto notFound = [] { return servletError("-3", "资讯不存在或已删除"); };
  // The length must be exactly nine, so the section is a single digit and the scheme ends at nine
  // sections.
  if (id.size() != 9 || id[7] != '-' || !isStockCode(std::string_view(id).substr(1, 6))) return notFound();
  const DemoSecurity* found = stock(id.substr(1, 6));
  // A character that is not a digit gives a number outside 1 to 8, such as 17 for 'A', and the
  // range check on the next line rejects it.
  const int section = id[8] - '0';
  if (!found || section < 1 || section > static_cast<int>(f10Titles().size())) return notFound();
  const DemoSecurity& s = *found;
  const std::string name = baseName(s.name);
  const std::string industry = industryName(s);
  int season = 0;
  const std::string end = infoDashedDate(reportEnd(season));
  std::string text;
  switch (section) {
    case 1:
      text = name + "股份有限公司主要从事" + industry + "相关业务，公司坚持稳健经营，持续完善治理结构。\n\n" +
             "证券代码：" + s.code + "\n上市地点：" + (s.market == "SH" ? "上海证券交易所" : "深圳证券交易所");
      break;
    case 2:
      // The same formula and decimals as in finance, so both pages show equal earnings per share.
      text = "截至" + end + "，公司每股收益" + infoFixed(s.eps * season / 12.0, 4) + "元，每股净资产" +
             infoFixed(s.bps, 4) + "元。\n\n报告期内公司盈利能力保持稳定，资产负债结构合理，经营性现金流充裕。";
      break;
    case 3:
      text = "公司主营" + industry +
             "业务，报告期内主营业务收入保持增长，重点项目有序推进，"
             "成本管控成效明显。\n\n公司将继续围绕主业加大投入，提升核心竞争力。";
      break;
    case 4:
      text = industry + "行业整体运行平稳，行业集中度进一步提升，龙头企业竞争优势明显。\n\n" + name +
             "在细分领域具备较强的品牌与渠道优势。";
      break;
    case 5:
      text = "截至" + end + "，公司前十大股东合计持股比例保持稳定，控股股东未发生变化。";
      break;
    case 6:
      // One 亿 is 1e8: 2.5 billion shares print as "25.00".
      text = "公司总股本" + infoFixed(s.totalShares / 1e8, 2) + "亿股，已完成股权分置改革，全部股份均为流通股。";
      break;
    case 7:
      // The dividend is drawn from 1 to 5 yuan and stays the same for a share, because the label
      // is fixed.
      text = "公司重视股东回报，上市以来多次实施现金分红，最近一次分红方案为每10股派发现金红利" +
             infoFixed(1 + 4 * draw(s, "dividend"), 2) + "元（含税）。";
      break;
    // Only section 8 arrives here, since the check above has limited the range.
    default:
      text = "按最新收盘价计算，公司估值水平处于行业中位附近；机构普遍认为公司具备长期配置价值。";
      break;
  }
  return servletReply(Json::array({Json{{"content", text}}}));
}

}  // namespace demo
