/*
 * Builds the list of securities and sectors the demo market trades, once per process. Tables give
 * the indexes, funds, bonds and boards, and a Builder walks them, filling in company figures from
 * draws keyed by a number of the company's own. Generated names share one set, so a place and
 * trade pair is used once. A security's position in the list matters: sector topics and regions
 * are drawn from it, and sectors store it as membership. That is why additions go behind existing
 * companies and the sectors are made last.
 */
#include "tools/demo_server/DemoUniverse.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "tools/demo_server/DemoRandom.h"

namespace demo {

namespace {

// The universe does not depend on the market's seed: the same codes and
// names every run, only the prices move differently.
constexpr uint64_t kUniverseSeed = 20160104;

// A number in [0, 1) that depends only on the label and the keys, so a new draw under a new label
// disturbs no other. Reusing a label with the same keys gives the same number again.
double draw(std::string_view what, uint64_t a, uint64_t b = 0) {
  return rnd::uniform(rnd::hash(kUniverseSeed, {rnd::tag(what), a, b}));
}
double drawNormal(std::string_view what, uint64_t a, uint64_t b = 0) {
  return rnd::normal(rnd::hash(kUniverseSeed, {rnd::tag(what), a, b}));
}

// A word and the letters it adds to the pinyin field: "华夏" and "银行" join to "华夏银行" with "HXYH".
struct Word {
  const char* text;
  const char* initials;
};

// Place and brand words that start a company name.
constexpr Word kPlaces[] = {
    {"华夏", "HX"}, {"东方", "DF"}, {"中原", "ZY"}, {"金山", "JS"}, {"长江", "CJ"}, {"海天", "HT"}, {"天和", "TH"},
    {"宏达", "HD"}, {"新华", "XH"}, {"南方", "NF"}, {"北辰", "BC"}, {"西部", "XB"}, {"振华", "ZH"}, {"恒通", "HT"},
    {"远东", "YD"}, {"江南", "JN"}, {"黄河", "HH"}, {"泰山", "TS"}, {"岭南", "LN"}, {"蓝天", "LT"}, {"盛世", "SS"},
    {"永安", "YA"}, {"鼎盛", "DS"}, {"金桥", "JQ"}, {"联创", "LC"}, {"博远", "BY"}, {"国泰", "GT"}, {"中天", "ZT"},
    {"安泰", "AT"}, {"瑞丰", "RF"}, {"立信", "LX"}, {"凯达", "KD"}, {"华信", "HX"}, {"天成", "TC"}, {"嘉禾", "JH"},
    {"富春", "FC"}, {"明珠", "MZ"}, {"万通", "WT"}, {"海龙", "HL"}, {"大通", "DT"}, {"鸿运", "HY"}, {"汇源", "HY"},
    {"融达", "RD"}, {"同心", "TX"}, {"金鹰", "JY"}, {"星光", "XG"}, {"华茂", "HM"}, {"宝利", "BL"}, {"东华", "DH"},
    {"润达", "RD"}, {"信达", "XD"}, {"申达", "SD"}, {"浙海", "ZH"}, {"闽东", "MD"}, {"川东", "CD"}, {"湘江", "XJ"},
    {"赣江", "GJ"}, {"皖南", "WN"}, {"齐鲁", "QL"}, {"燕山", "YS"}, {"秦川", "QC"}, {"晋城", "JC"}, {"辽海", "LH"},
    {"吉安", "JA"}, {"龙江", "LJ"}, {"滨海", "BH"}, {"沪东", "HD"}, {"深南", "SN"}, {"京华", "JH"}, {"津门", "JM"},
    {"渝州", "YZ"}, {"蜀光", "SG"}, {"粤海", "YH"}, {"桂林", "GL"}, {"琼海", "QH"}, {"银湖", "YH"}, {"青峰", "QF"},
};

// The typical figures of a trade, which company() spreads by its draws. The volatility and
// turnover are fractions: a turnover of 0.004 is 0.4% of the float a day.
struct Industry {
  const char* code;
  const char* name;
  double price;  // usual share price
  double pe;     // usual price-earnings ratio
  double vol;    // daily volatility
  double beta;
  double turnover;  // usual daily turnover
  double shares;    // usual total shares
};

// TradeWord and Concept point into this table by position, so a row inserted in the middle shifts
// their meaning. company() also tests for row 0, the banks, by number.
constexpr Industry kIndustries[] = {
    {"BK0401", "银行", 6, 6, 0.012, 0.7, 0.004, 20e9},       {"BK0402", "证券", 15, 25, 0.026, 1.4, 0.02, 5e9},
    {"BK0403", "保险", 35, 12, 0.018, 1.0, 0.006, 8e9},      {"BK0404", "房地产", 8, 10, 0.024, 1.1, 0.015, 3e9},
    {"BK0405", "钢铁", 4.5, 9, 0.02, 1.0, 0.01, 6e9},        {"BK0406", "煤炭", 9, 8, 0.022, 1.0, 0.012, 3e9},
    {"BK0407", "电力", 6, 15, 0.014, 0.7, 0.006, 8e9},       {"BK0408", "公用事业", 7, 20, 0.015, 0.7, 0.008, 2e9},
    {"BK0409", "化工", 14, 22, 0.024, 1.1, 0.018, 1e9},      {"BK0410", "医药生物", 28, 38, 0.024, 0.9, 0.016, 1e9},
    {"BK0411", "电子", 22, 45, 0.03, 1.3, 0.03, 1e9},        {"BK0412", "计算机", 20, 60, 0.032, 1.3, 0.035, 0.8e9},
    {"BK0413", "通信", 14, 40, 0.028, 1.2, 0.025, 1e9},      {"BK0414", "汽车", 16, 20, 0.024, 1.1, 0.015, 2e9},
    {"BK0415", "机械设备", 12, 30, 0.024, 1.1, 0.018, 1e9},  {"BK0416", "建筑装饰", 6, 8, 0.018, 1.0, 0.01, 5e9},
    {"BK0417", "食品饮料", 45, 30, 0.02, 0.9, 0.01, 1e9},    {"BK0418", "纺织服装", 8, 25, 0.024, 1.0, 0.02, 0.8e9},
    {"BK0419", "交通运输", 9, 16, 0.018, 0.9, 0.01, 3e9},    {"BK0420", "传媒", 9, 35, 0.028, 1.2, 0.03, 1e9},
    {"BK0421", "休闲服务", 18, 40, 0.024, 1.0, 0.02, 0.6e9}, {"BK0422", "农林牧渔", 12, 35, 0.026, 1.0, 0.025, 1e9},
    {"BK0423", "有色金属", 13, 28, 0.028, 1.3, 0.025, 2e9},  {"BK0424", "电气设备", 18, 35, 0.028, 1.2, 0.025, 1e9},
    {"BK0425", "家用电器", 25, 16, 0.02, 1.0, 0.01, 2e9},    {"BK0426", "商业贸易", 7, 25, 0.022, 0.9, 0.015, 1e9},
};

struct TradeWord {
  const char* text;
  const char* initials;
  int industry;  // index into kIndustries
};

// Trade words that end a company name, with the industry they file under.
constexpr TradeWord kTrades[] = {
    {"银行", "YH", 0},  {"证券", "ZQ", 1},  {"保险", "BX", 2},  {"地产", "DC", 3},  {"置业", "ZY", 3},
    {"钢铁", "GT", 4},  {"煤业", "MY", 5},  {"能源", "NY", 5},  {"电力", "DL", 6},  {"水电", "SD", 6},
    {"水务", "SW", 7},  {"环保", "HB", 7},  {"燃气", "RQ", 7},  {"化工", "HG", 8},  {"新材", "XC", 8},
    {"药业", "YY", 9},  {"医药", "YY", 9},  {"生物", "SW", 9},  {"电子", "DZ", 10}, {"光电", "GD", 10},
    {"科技", "KJ", 11}, {"软件", "RJ", 11}, {"信息", "XX", 11}, {"数据", "SJ", 11}, {"通信", "TX", 12},
    {"汽车", "QC", 13}, {"机械", "JX", 14}, {"重工", "ZG", 14}, {"装备", "ZB", 14}, {"建设", "JS", 15},
    {"建工", "JG", 15}, {"食品", "SP", 16}, {"酒业", "JY", 16}, {"乳业", "RY", 16}, {"纺织", "FZ", 17},
    {"服饰", "FS", 17}, {"航空", "HK", 18}, {"港口", "GK", 18}, {"物流", "WL", 18}, {"高速", "GS", 18},
    {"传媒", "CM", 19}, {"文化", "WH", 19}, {"旅游", "LY", 20}, {"农业", "NY", 21}, {"种业", "ZY", 21},
    {"有色", "YS", 22}, {"矿业", "KY", 22}, {"电气", "DQ", 23}, {"新能", "XN", 23}, {"电器", "DQ", 24},
    {"百货", "BH", 25}, {"商贸", "SM", 25},
};
// Positions in kTrades counted from 0, like the trade numbers in kSeeded; all must follow when a
// row is inserted before them. A row added anywhere also changes the drawn trades, because the
// draw is scaled by the table's size.
constexpr int kBrokerage = 1;  // "证券"
constexpr int kLiquor = 32;    // "酒业"

// A topic that companies join by chance. "新能源车" names industries 13, 23 and 22 (汽车, 电气设备, 有色金属),
// and a company in one of them joins with chance 0.45.
struct Concept {
  const char* code;
  const char* name;
  int industries[3];  // -1 pads; all -1: any industry
  double chance;      // of a company of those industries joining
};

// Position in kConcepts. That row's own industries and chance have no effect, since addSectors()
// decides this topic by trade word.
constexpr int kLiquorConcept = 6;  // only the liquor makers

constexpr Concept kConcepts[] = {
    {"BK0501", "新能源车", {13, 23, 22}, 0.45}, {"BK0502", "人工智能", {11, 10, -1}, 0.45},
    {"BK0503", "芯片", {10, -1, -1}, 0.6},      {"BK0504", "云计算", {11, 12, -1}, 0.45},
    {"BK0505", "国企改革", {-1, -1, -1}, 0.12}, {"BK0506", "一带一路", {15, 18, 14}, 0.4},
    {"BK0507", "白酒", {-1, -1, -1}, 0},        {"BK0508", "创新药", {9, -1, -1}, 0.5},
    {"BK0509", "光伏", {23, 6, -1}, 0.4},       {"BK0510", "锂电池", {22, 23, 13}, 0.35},
    {"BK0511", "军工", {14, 18, 10}, 0.3},      {"BK0512", "区块链", {11, 1, -1}, 0.3},
};

struct Region {
  const char* code;
  const char* name;
};

// A company's region is drawn evenly from these and does not follow its exchange or name.
constexpr Region kRegions[] = {{"BK0601", "上海板块"}, {"BK0602", "北京板块"}, {"BK0603", "广东板块"},
                               {"BK0604", "浙江板块"}, {"BK0605", "江苏板块"}, {"BK0606", "山东板块"}};

struct IndexRow {
  const char* market;
  const char* code;
  const char* name;
  const char* pinyin;
  double level;
  double volume;      // hands a day
  double sharePrice;  // typical member price
  double beta;
  double vol;
};

// The indexes the screens list, with their usual levels.
constexpr IndexRow kIndexes[] = {
    {"SH", "000001", "上证指数", "SZZS", 3050, 3.2e8, 11, 1.0, 0.011},
    {"SH", "000002", "A股指数", "AGZS", 3195, 3.1e8, 11, 1.0, 0.011},
    {"SH", "000003", "B股指数", "BGZS", 245.6, 1.5e6, 5, 0.8, 0.012},
    {"SH", "000009", "上证380", "SZ380", 4850, 9e7, 12, 1.1, 0.013},
    {"SH", "000010", "上证180", "SZ180", 9150, 1.1e8, 13, 1.0, 0.011},
    {"SH", "000011", "基金指数", "JJZS", 6280, 4e7, 2, 0.9, 0.01},
    {"SH", "000012", "国债指数", "GZZS", 201.35, 3e5, 100, 0.0, 0.0005},
    {"SH", "000013", "企债指数", "QZZS", 245.7, 2e5, 100, 0.0, 0.0006},
    {"SH", "000016", "上证50", "SZ50", 2480, 5e7, 14, 0.9, 0.011},
    {"SH", "000300", "沪深300", "HS300", 3620, 1.4e8, 16, 1.0, 0.011},
    {"SZ", "399001", "深证成指", "SZCZ", 9650, 4e8, 12, 1.1, 0.013},
    {"SZ", "399005", "中小板指", "ZXBZ", 6180, 1.2e8, 14, 1.1, 0.014},
    {"SZ", "399006", "创业板指", "CYBZ", 1880, 1.3e8, 22, 1.25, 0.017},
    {"SZ", "399106", "深证综指", "SZZZ", 1810, 4.2e8, 11, 1.1, 0.013},
    {"SZ", "399107", "深证A指", "SZAZ", 1895, 4.1e8, 11, 1.1, 0.013},
    {"SZ", "399108", "深证B指", "SZBZ", 1050, 1e6, 4, 0.8, 0.012},
    {"SZ", "399905", "中证500", "ZZ500", 5450, 1.5e8, 13, 1.1, 0.014},
};

// A security whose figures are written out instead of drawn. A bondType of 0 marks a fund and
// gives it a unit of 100 shares in addFixed(); other values give 10.
struct FixedRow {
  const char* market;
  const char* code;
  const char* name;
  const char* pinyin;
  int type;
  int bondType;
  double price;
  double beta;
  double vol;
  double limit;
  double volume;
};

constexpr FixedRow kFunds[] = {
    {"SH", "510050", "上证50ETF", "SZ50ETF", 3, 0, 2.48, 0.9, 0.011, 0.1, 6e6},
    {"SH", "510300", "沪深300ETF", "HS300ETF", 3, 0, 3.62, 1.0, 0.011, 0.1, 8e6},
    {"SH", "510500", "中证500ETF", "ZZ500ETF", 3, 0, 5.45, 1.1, 0.014, 0.1, 3e6},
    {"SH", "512880", "证券ETF", "ZQETF", 3, 0, 0.98, 1.4, 0.022, 0.1, 9e6},
    {"SH", "518880", "黄金ETF", "HJETF", 3, 0, 4.35, 0.1, 0.008, 0.1, 2e6},
    {"SZ", "159915", "创业板ETF", "CYBETF", 11, 0, 1.88, 1.25, 0.017, 0.1, 7e6},
    {"SZ", "159901", "深100ETF", "S100ETF", 11, 0, 3.05, 1.1, 0.013, 0.1, 1e6},
    {"SZ", "159902", "中小板ETF", "ZXBETF", 11, 0, 2.95, 1.1, 0.014, 0.1, 8e5},
    {"SZ", "159920", "恒生ETF", "HSETF", 11, 0, 1.12, 0.7, 0.013, 0.1, 3e6},
};

// In the 转债 rows the beta and the limit are set, while the other rows have 0 for both. The GC and
// R rows are repos, whose price is a yearly rate in percent.
constexpr FixedRow kBonds[] = {
    {"SH", "019547", "16国债19", "16GZ19", 6, 21, 100.85, 0, 0.0008, 0, 4e4},
    {"SH", "019666", "22国债01", "22GZ01", 6, 21, 101.32, 0, 0.0008, 0, 3e4},
    {"SH", "019700", "23国债07", "23GZ07", 6, 21, 99.76, 0, 0.0008, 0, 2e4},
    {"SH", "122050", "15东方债", "15DFZ", 6, 22, 100.42, 0, 0.001, 0, 1.5e4},
    {"SH", "143011", "17远东01", "17YD01", 6, 22, 102.15, 0, 0.001, 0, 1e4},
    {"SH", "163212", "20金山01", "20JS01", 6, 22, 99.38, 0, 0.001, 0, 8e3},
    {"SH", "113011", "华夏转债", "HXZZ", 6, 23, 118.6, 0.5, 0.012, 0.2, 2e5},
    {"SH", "113050", "南方转债", "NFZZ", 6, 23, 106.9, 0.5, 0.012, 0.2, 1.5e5},
    {"SH", "113616", "泰山转债", "TSZZ", 6, 23, 134.2, 0.5, 0.014, 0.2, 1e5},
    {"SH", "204001", "GC001", "GC001", 6, 24, 2.035, 0, 0.08, 0, 2.5e7},
    {"SH", "204007", "GC007", "GC007", 6, 24, 2.215, 0, 0.05, 0, 4e6},
    {"SZ", "101901", "国债1901", "GZ1901", 14, 21, 100.64, 0, 0.0008, 0, 1e4},
    {"SZ", "112233", "14岭南债", "14LNZ", 14, 22, 100.95, 0, 0.001, 0, 6e3},
    {"SZ", "128013", "江南转债", "JNZZ", 14, 23, 112.3, 0.5, 0.012, 0.2, 1.2e5},
    {"SZ", "123004", "黄河转债", "HHZZ", 14, 23, 121.8, 0.5, 0.013, 0.2, 9e4},
    {"SZ", "131810", "R-001", "R001", 14, 24, 2.052, 0, 0.08, 0, 1.8e7},
    {"SZ", "131801", "R-007", "R007", 14, 24, 2.238, 0, 0.05, 0, 3e6},
};

// Hong Kong trade words.
constexpr Word kHKTrades[] = {{"控股", "KG"}, {"集团", "JT"}, {"国际", "GJ"}, {"地产", "DC"}, {"银行", "YH"},
                              {"电讯", "DX"}, {"置地", "ZD"}, {"能源", "NY"}, {"医药", "YY"}, {"科技", "KJ"},
                              {"汽车", "QC"}, {"航运", "HY"}, {"电力", "DL"}, {"保险", "BX"}};

// A run of generated companies of one type. Codes start at firstCode and advance by 1 to maxStep
// each time, so they rise with gaps and do not repeat within a board.
struct Board {
  const char* market;
  int type;
  int count;
  int firstCode;
  int maxStep;
  double limit;
};

// The counts and their order decide each company's running number, and with it every figure drawn
// for it. Lengthening a board renumbers the boards below it; only the last can grow without that.
constexpr Board kBoards[] = {
    {"SH", 0, 130, 600000, 29, 0.1},
    {"SZ", 2, 55, 1, 37, 0.1},
    {"SZ", 9, 55, 2001, 31, 0.1},
    {"SZ", 18, 55, 300001, 17, 0.2},
};

// The securities the application's bundle seeds its stock pool with, so
// that search finds them before the first pool refresh: the market lists
// each of them under the same code and name. Where a board draws one of
// these codes, the company there takes this name and keeps everything else
// it drew (its trade, prices and history stay as they were); the others
// come after the boards, of a fitting trade.
struct Seeded {
  const char* market;
  const char* code;
  const char* name;
  const char* pinyin;
  int type;
  int trade;  // index into kTrades, for a share no board draws
};

// A row's position is part of the draw key for shares that addSeeded() creates, so new rows belong
// at the end to leave the figures of the others alone.
constexpr Seeded kSeeded[] = {
    {"SH", "600000", "浦发银行", "PFYH", 0, 0},  {"SH", "600030", "中信证券", "ZXZQ", 0, 1},
    {"SH", "600036", "招商银行", "ZSYH", 0, 0},  {"SH", "600519", "贵州茅台", "GZMT", 0, kLiquor},
    {"SH", "601318", "中国平安", "ZGPA", 0, 2},  {"SH", "601398", "工商银行", "GSYH", 0, 0},
    {"SH", "601857", "中国石油", "ZGSY", 0, 7},  {"SZ", "000001", "平安银行", "PAYH", 2, 0},
    {"SZ", "000002", "万科A", "WKA", 2, 3},      {"SZ", "000858", "五粮液", "WLY", 2, kLiquor},
    {"SZ", "002415", "海康威视", "HKWS", 9, 18}, {"SZ", "002594", "比亚迪", "BYD", 9, 25},
    {"SZ", "300059", "东方财富", "DFCF", 18, 1}, {"SZ", "300750", "宁德时代", "NDSD", 18, 48},
};

struct SeededHongKong {
  const char* code;
  const char* name;
  const char* pinyin;
};

// As with kSeeded, a drawn share with one of these codes is renamed, and the remaining rows become
// shares of their own after the drawn ones.
constexpr SeededHongKong kSeededHongKong[] = {
    {"00005", "汇丰控股", "HFKG"},
    {"00700", "腾讯控股", "TXKG"},
    {"00941", "中国移动", "ZGYD"},
    {"01299", "友邦保险", "YBBX"},
};

// Restores the leading zeros that the numeric codes in the tables lack: 1 becomes "000001".
std::string sixDigits(int code) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%06d", code);
  return buf;
}

std::string fiveDigits(int code) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%05d", code);
  return buf;
}

// Collects the universe step by step and serves for one build, since build() moves the result out.
// Each company() call adds an entry to tradeOf_, so its security must be pushed before the next
// company is made; addSectors() pairs the two lists by order alone. Company keys are kept in
// separate ranges (1000 for boards, 4000 and 4100 for the firm's and seeded shares, 5000 for new
// shares, 6000 for B shares), because equal keys would give equal figures.
class Builder {
 public:
  // The order counts. The boards must run before addSeeded(), which adds only what they did not
  // place, and addSectors() needs the finished list because it stores positions in it. Moving a
  // step also changes which company gets a contested name.
  DemoUniverse build() {
    for (const auto& row : kIndexes) addIndex(row);
    // Runs on across the boards, so the second board starts at 130 and no two board companies
    // share a key.
    size_t n = 0;
    for (const auto& board : kBoards) addBoard(board, n);
    addNewShares();
    addBShares();
    for (const auto& row : kFunds) addFixed(row);
    for (const auto& row : kBonds) addFixed(row);
    addFirmStock();
    addSeeded();
    addHongKong();
    addSectors();
    // The move is needed to avoid a copy, as a returned member is not moved by itself.
    return std::move(u_);
  }

 private:
  // The industry stays empty, which makes addSectors() pass over the index.
  void addIndex(const IndexRow& row) {
    DemoSecurity s;
    s.market = row.market;
    s.code = row.code;
    s.name = row.name;
    s.pinyin = row.pinyin;
    s.type = s.market == "SH" ? 7 : 15;
    s.basePrice = row.level;
    s.beta = row.beta;
    s.volatility = row.vol;
    s.limit = 0;
    s.baseVolume = row.volume;
    s.sharePrice = row.sharePrice;
    u_.securities.push_back(std::move(s));
  }

  // A company name not used yet, from a place and a trade word.
  std::pair<std::string, std::string> uniqueName(uint64_t key, const TradeWord& trade) {
    size_t places = std::size(kPlaces);
    // The draw is below 1, so the position stays inside the table: 0.5 of the 77 places starts at
    // 38. The search then walks on, wrapping at the end, until a place is free for this trade.
    size_t p = static_cast<size_t>(draw("place", key) * places);
    for (size_t tries = 0; tries < places; ++tries) {
      const Word& place = kPlaces[(p + tries) % places];
      std::string name = std::string(place.text) + trade.text;
      // The insert both tests the name and reserves it.
      if (names_.insert(name).second) return {name, std::string(place.initials) + trade.initials};
    }
    // Reached when each place is already taken with this trade. The key then tells the companies
    // apart.
    std::string name = std::string(trade.text) + std::to_string(key);
    names_.insert(name);
    return {name, std::string(trade.initials) + std::to_string(key)};
  }

  // A company of a drawn trade, or of the trade given.
  DemoSecurity company(uint64_t key, const std::string& market, int type, double limit, int tradeIndex = -1) {
    // Must stay a reference into kTrades: the liquor test and the tradeOf_ entry below work on its
    // address, and a copy would break both.
    const TradeWord& trade =
        tradeIndex >= 0 ? kTrades[tradeIndex] : kTrades[static_cast<size_t>(draw("trade", key) * std::size(kTrades))];
    const Industry& industry = kIndustries[trade.industry];
    auto [name, pinyin] = uniqueName(key, trade);
    DemoSecurity s;
    s.market = market;
    s.type = type;
    s.name = name;
    s.pinyin = pinyin;
    s.limit = limit;
    s.industry = industry.code;
    // Spreads the usual price by a factor, so it cannot turn negative. A bank at 6 with a normal
    // draw of 1 comes to 6 * e^0.5, about 9.89.
    double price = industry.price * std::exp(0.5 * drawNormal("price", key));
    // Liquor makers share the food industry's usual price of 45, which this lifts to 180 before
    // the cap of 400.
    if (&trade == &kTrades[kLiquor]) price *= 4;
    s.basePrice = rnd::roundTo(std::clamp(price, 2.5, 400.0), 2);
    // The draw gives a factor from 0.8 to 1.2, so a bank's 0.012 lands between 0.0096 and 0.0144.
    // Type 18, the board with the 20% limit, swings a further fifth more.
    s.volatility = industry.vol * (0.8 + 0.4 * draw("vol", key)) * (type == 18 ? 1.2 : 1.0);
    s.beta = industry.beta * (0.8 + 0.4 * draw("beta", key));
    double shares = industry.shares * std::exp(0.8 * drawNormal("shares", key)) * (type == 18 ? 0.3 : 1.0);
    // Kept between 100 million and 300 billion, then rounded to whole ten thousands.
    s.totalShares = std::round(std::clamp(shares, 1e8, 3e11) / 1e4) * 1e4;
    // Between 55% and 100% of the shares float.
    s.floatShares = std::round(s.totalShares * (0.55 + 0.45 * draw("float", key)) / 1e4) * 1e4;
    double pe = industry.pe * std::exp(0.35 * drawNormal("pe", key));
    // About 7% of companies make a loss of 1/40 to 1/120 of the price: at 12.00 that is -0.30 to
    // -0.10 a share. The others earn the price divided by the drawn ratio, so the figures agree
    // with each other.
    s.eps = draw("loss", key) < 0.07 ? -s.basePrice / (40 + 80 * draw("lossSize", key)) : s.basePrice / pe;
    // Works back from a price-to-book ratio, 0.5 to 1 for banks and 0.8 to 4.8 for the rest.
    s.bps = s.basePrice / (trade.industry == 0 ? 0.5 + 0.5 * draw("pb", key) : 0.8 + 4 * draw("pb", key));
    // In hands of 100 shares: a bank with 10 billion floating shares and a middling draw trades 40
    // million shares, or 400,000 hands.
    s.baseVolume = std::round(s.floatShares * industry.turnover * std::exp(0.4 * drawNormal("turn", key)) / 100);
    s.sectors.push_back(industry.code);
    // Kept because the security itself records only the industry, while the liquor topic needs the
    // trade word.
    tradeOf_.push_back(static_cast<int>(&trade - kTrades));
    return s;
  }

  // Returns a pointer into the constant table, or nullptr when the code is not a seeded one.
  const Seeded* seededAt(const std::string& market, const std::string& code) const {
    for (const auto& seeded : kSeeded) {
      if (market == seeded.market && code == seeded.code) return &seeded;
    }
    return nullptr;
  }

  // Also marks the share as placed, which keeps addSeeded() from listing it a second time.
  void nameAsSeeded(DemoSecurity& s, const Seeded& seeded) {
    s.name = seeded.name;
    s.pinyin = seeded.pinyin;
    names_.insert(s.name);
    placed_.insert(std::string(seeded.market) + seeded.code);
  }

  void addBoard(const Board& board, size_t& n) {
    int code = board.firstCode;
    for (int i = 0; i < board.count; ++i, ++n) {
      const Seeded* seeded = seededAt(board.market, sixDigits(code));
      DemoSecurity s = company(1000 + n, board.market, board.type, board.limit);
      s.code = sixDigits(code);
      // Done after company() has drawn and reserved a name, so later companies find the same names
      // taken as they would without the seeded row.
      if (seeded) nameAsSeeded(s, *seeded);
      // A few companies in trouble: "ST" names, a 5% limit, losses.
      if (n % 61 == 17 && !seeded) {
        // The test picks numbers 17, 78, 139, 200 and 261 of the 295 board companies, leaving out
        // a seeded one.
        s.name = "ST" + s.name;
        s.pinyin = "ST" + s.pinyin;
        s.limit = 0.05;
        // A company that already drew a loss keeps it; a plain minus would turn it into a profit.
        s.eps = -std::abs(s.eps);
      }
      u_.securities.push_back(std::move(s));
      // A draw of 0.5 with a maxStep of 29 gives 1 + 14, so the next code is 15 higher.
      code += 1 + static_cast<int>(draw("step", n) * board.maxStep);
      // Keeps Shanghai codes out of 602xxx and 604xxx: a step to 602005 continues at 603000. Steps
      // are far smaller than these ranges, so none can jump across one.
      if (code >= 602000 && code < 603000) code = 603000;
      if (code >= 604000 && code < 605000) code = 605000;
    }
  }

  void addNewShares() {
    struct NewShare {
      const char* market;
      int type;
      int code;
      int daysAgo;
    };
    // Codes are written without leading zeros, since 001366 would be read as an octal number;
    // sixDigits() puts them back.
    constexpr NewShare kNew[] = {{"SH", 0, 605588, 2}, {"SZ", 18, 301589, 3},  {"SZ", 2, 1366, 5},
                                 {"SH", 0, 603291, 8}, {"SZ", 18, 301602, 12}, {"SZ", 2, 3043, 18}};
    for (size_t i = 0; i < std::size(kNew); ++i) {
      DemoSecurity s = company(5000 + i, kNew[i].market, kNew[i].type, kNew[i].type == 18 ? 0.2 : 0.1);
      s.code = sixDigits(kNew[i].code);
      s.listedDaysAgo = kNew[i].daysAgo;
      // Between 8 and 45, drawn independently of the base price.
      s.issuePrice = rnd::roundTo(8 + 37 * draw("issue", i), 2);
      u_.securities.push_back(std::move(s));
    }
  }

  void addBShares() {
    for (int i = 0; i < 9; ++i) {
      // The first five are Shanghai shares, 900901 to 900917 in steps of 4; the other four are
      // Shenzhen shares, 200002 to 200029 in steps of 9.
      bool sh = i < 5;
      DemoSecurity s = company(6000 + i, sh ? "SH" : "SZ", sh ? 1 : 10, 0.1);
      s.code = sh ? sixDigits(900901 + 4 * i) : sixDigits(200002 + 9 * (i - 5));
      s.name += "B";
      s.pinyin += "B";
      names_.insert(s.name);
      // Shanghai B shares trade in US dollars, Shenzhen's in Hong Kong dollars.
      s.basePrice = rnd::roundTo(sh ? 0.3 + 0.9 * draw("bprice", i) : 2 + 6 * draw("bprice", i), 3);
      s.decimals = 3;
      s.baseVolume = std::round(s.baseVolume * 0.05);
      u_.securities.push_back(std::move(s));
    }
  }

  void addFixed(const FixedRow& row) {
    DemoSecurity s;
    s.market = row.market;
    s.code = row.code;
    s.name = row.name;
    s.pinyin = row.pinyin;
    s.type = row.type;
    s.bondType = row.bondType;
    s.decimals = 3;
    s.basePrice = row.price;
    s.beta = row.beta;
    s.volatility = row.vol;
    s.limit = row.limit;
    s.baseVolume = row.volume;
    s.unitShares = row.bondType ? 10 : 100;
    // Forty usual days of volume: a fund trading 6e6 hands gets 2.4e10 shares, and an ordinary day
    // turns over 2.5% of them.
    s.totalShares = s.floatShares = row.volume * 100 * 40;
    u_.securities.push_back(std::move(s));
  }

  // A Shanghai share like the board's, of the securities trade, under the
  // firm's own code and name. It comes after the other Shanghai and
  // Shenzhen securities (the Hong Kong shares stay last in the pool), so
  // those keep their places and with them their prices and sectors.
  void addFirmStock() {
    DemoSecurity s = company(4000, kFirmStockMarket, 0, 0.1, kBrokerage);
    s.code = kFirmStockCode;
    s.name = kFirmStockName;
    s.pinyin = "CCZQ";
    names_.insert(s.name);
    u_.securities.push_back(std::move(s));
  }

  // The seeded shares no board drew, after the others, so those keep
  // their places and with them their prices and sectors.
  void addSeeded() {
    for (size_t i = 0; i < std::size(kSeeded); ++i) {
      const Seeded& seeded = kSeeded[i];
      // Relies on the boards having filled placed_ already.
      if (placed_.contains(std::string(seeded.market) + seeded.code)) continue;
      // The key counts table rows, including skipped ones, so a share's figures do not depend on
      // which others a board drew.
      DemoSecurity s = company(4100 + i, seeded.market, seeded.type, seeded.type == 18 ? 0.2 : 0.1, seeded.trade);
      s.code = seeded.code;
      nameAsSeeded(s, seeded);
      u_.securities.push_back(std::move(s));
    }
  }

  void addHongKong() {
    int code = 1;
    std::set<std::string> seeded;
    for (int i = 0; i < 45; ++i) {
      // The figures hang on the running number and not on the code, so renaming a seeded share
      // below leaves them as drawn.
      DemoSecurity s = hongKong(i, fiveDigits(code));
      for (const auto& row : kSeededHongKong) {
        if (s.code != row.code) continue;
        s.name = row.name;
        s.pinyin = row.pinyin;
        seeded.insert(s.code);
      }
      u_.securities.push_back(std::move(s));
      // Advances by 1 to 90.
      code += 1 + static_cast<int>(draw("hkstep", i) * 90);
    }
    // Continues after the 45 drawn shares, so the remaining seeded ones get draws of their own.
    int key = 45;
    for (const auto& row : kSeededHongKong) {
      if (seeded.contains(row.code)) continue;
      DemoSecurity s = hongKong(key++, row.code);
      s.name = row.name;
      s.pinyin = row.pinyin;
      u_.securities.push_back(std::move(s));
    }
  }

  // Draws a share without company(), so it adds no tradeOf_ entry. Its industry must therefore
  // stay empty, or addSectors() would take a trade belonging to another company.
  DemoSecurity hongKong(int i, const std::string& code) {
    constexpr int kLots[] = {100, 200, 400, 500, 1000, 2000};
    const Word& trade = kHKTrades[static_cast<size_t>(draw("hktrade", i) * std::size(kHKTrades))];
    // The 0 is only there to fill the field; uniqueName() reads just the text and the initials.
    TradeWord tw{trade.text, trade.initials, 0};
    auto [name, pinyin] = uniqueName(7000 + i, tw);
    DemoSecurity s;
    s.market = "HK";
    s.code = code;
    s.name = name;
    s.pinyin = pinyin;
    s.type = -2;
    s.limit = 0;
    // Spreads prices evenly by ratio, from 0.50 to about 332.57, so cheap shares are common. A
    // draw of 0.5 gives 12.90.
    s.basePrice = rnd::roundTo(0.5 * std::exp(6.5 * draw("hkprice", i)), 2);
    s.decimals = s.basePrice < 10 ? 3 : 2;
    s.beta = 0.5 + 0.6 * draw("hkbeta", i);
    s.volatility = 0.015 + 0.02 * draw("hkvol", i);
    s.lotSize = kLots[static_cast<size_t>(draw("hklot", i) * std::size(kLots))];
    s.totalShares = std::round(1e9 * std::exp(1.2 * drawNormal("hkshares", i)) / 1e4) * 1e4;
    s.floatShares = s.totalShares;
    s.eps = s.basePrice / (5 + 25 * draw("hkpe", i));
    s.bps = s.basePrice / (0.4 + 2 * draw("hkpb", i));
    s.unitShares = 1;
    // Counted in single shares to match the unit of 1, hence no division by 100 as in company().
    s.baseVolume = std::round(s.floatShares * 0.003 * std::exp(0.5 * drawNormal("hkturn", i)));
    return s;
  }

  // Creates the sectors, then links securities and sectors in both directions: each share lists
  // its sector codes, and each sector lists the positions of its members. The list of securities
  // must not be reordered afterwards.
  void addSectors() {
    for (const auto& industry : kIndustries) {
      DemoSector sector;
      sector.code = industry.code;
      sector.name = industry.name;
      sector.type = 1;
      u_.sectors.push_back(sector);
    }
    for (const auto& topic : kConcepts) {
      DemoSector sector;
      sector.code = topic.code;
      sector.name = topic.name;
      sector.type = 2;
      u_.sectors.push_back(sector);
    }
    for (const auto& region : kRegions) {
      DemoSector sector;
      sector.code = region.code;
      sector.name = region.name;
      sector.type = 3;
      u_.sectors.push_back(sector);
    }
    // Each code looked up comes from the three tables above, so the fallback to 0 is not reached.
    auto indexOf = [&](const std::string& code) {
      for (size_t i = 0; i < u_.sectors.size(); ++i) {
        if (u_.sectors[i].code == code) return i;
      }
      return size_t{0};
    };
    size_t company = 0;  // companies in the order company() made them
    for (size_t i = 0; i < u_.securities.size(); ++i) {
      DemoSecurity& s = u_.securities[i];
      // Only company() sets an industry, so this passes over exactly the securities without a
      // tradeOf_ entry.
      if (s.industry.empty()) continue;
      // Has to advance before the stock test below, or each later company would be given its
      // neighbour's trade.
      int trade = tradeOf_[company++];
      if (!s.isStock()) {
        // Drops the industry code company() entered, as this security joins no sector.
        s.sectors.clear();
        continue;
      }
      for (size_t c = 0; c < std::size(kConcepts); ++c) {
        const Concept& topic = kConcepts[c];
        const int* first = std::begin(topic.industries);
        const int* last = std::end(topic.industries);
        // Three -1 entries mean that the topic is open to all industries. In the other rows a -1
        // matches nothing, since industry positions start at 0.
        bool any = std::all_of(first, last, [](int k) { return k < 0; });
        bool fits = any || std::find(first, last, kTrades[trade].industry) != last;
        // The draw lies in [0, 1), so a chance of 1 always joins and 0 never does. Each 酒业 company
        // is thus in the liquor topic and no other is, while a 软件 company joins "人工智能" with 0.45
        // and the open "国企改革" with 0.12.
        double chance = c == kLiquorConcept ? (trade == kLiquor ? 1.0 : 0.0) : (fits ? topic.chance : 0.0);
        // Keyed by list position and topic, so a company that moves in the list may change its
        // topics.
        if (draw("topic", i, c) < chance) s.sectors.push_back(topic.code);
      }
      s.sectors.push_back(kRegions[static_cast<size_t>(draw("region", i) * std::size(kRegions))].code);
      for (const auto& code : s.sectors) u_.sectors[indexOf(code)].members.push_back(i);
    }
    for (size_t k = 0; k < u_.sectors.size(); ++k) {
      // Between 800 and 3200, keyed by the sector's position: a new industry row would give the
      // topics and regions behind it other levels.
      u_.sectors[k].baseLevel = rnd::roundTo(800 + 2400 * draw("sector", k), 2);
    }
  }

  DemoUniverse u_;
  // Names reserved so far, which uniqueName() consults. The "ST" form of a name is not entered.
  std::set<std::string> names_;
  std::set<std::string> placed_;  // market and code of the seeded shares placed
  std::vector<int> tradeOf_;      // the trade word of each company, in order
};

}  // namespace

const DemoUniverse& demoUniverse() {
  // Built on first use, once even when several threads ask together, and then shared read-only
  // until the process ends.
  static const DemoUniverse universe = Builder().build();
  return universe;
}

}  // namespace demo
