/*
 * Turns the quote screens' calls into server requests and the replies into typed rows for the
 * delegate. A request method builds a query string and passes it to send() with a request name;
 * when the reply comes, httpServiceDataDidBack() looks that name up in its dispatch table, so the
 * same string must stand in both places. Most routes read, convert and deliver the reply before
 * returning, through readReply(). The pool and sector-base routes copy the reply into a barrier
 * task on the service's own queue instead. The two paths use separate readers, so they can run at
 * the same time.
 */
#include "quotes/data/_HQDataService_.h"

#include <exception>
#include <unordered_map>

#include "VXLib/NETWORK/HttpServiceFactory.h"
#include "platform/foundation/Log.h"
#include "quotes/data/HQRowReader.h"

namespace {

using Json = nlohmann::json;
using Delegate = _HQDataService_delegate;
using StockInfo = std::shared_ptr<_HQ_stock_info>;

// The field lists the server is asked for; the converters read the rows
// by these positions.
constexpr const char* kListFields = "22:24:2:10:11:9:12:14:6:23:21:3:1";
// The thirteen fields of kListFields with 31 added behind them. Rows of both lists go through
// convStockInfo, so the shared fields have to keep their places and an addition goes at the end.
constexpr const char* kInfoFields = "22:24:2:10:11:9:12:14:6:23:21:3:1:31";
// Ends in field 8, the one getStocksSortByHuanShou() sorts by.
constexpr const char* kTurnoverFields = "22:24:2:10:11:9:12:14:6:23:21:3:1:31:40:8";
// As long as kListFields, but the thirteenth place holds field 16 instead of 1. That is the field
// getStocksSortByZhenFu() sorts by, and convStockInfo meets it where other rankings carry field 1.
constexpr const char* kAmplitudeFields = "22:24:2:10:11:9:12:14:6:23:21:3:16";
constexpr const char* kNewShareFields = "22:24:2:10:11:9:12:14:6:23:21:3:1:31:40";
constexpr const char* kPersonDetailFields = "22:24:2:10:11:9:12:14:6:23:21:3:1:31:8:13:32:18:19:27:15:16";
// Matches kListFields for the first nine places only. Then 34 and 35 stand where 23 was, which
// moves 21, 3 and 1 one place back, so these rows need their own converter, convUpLeadPlat.
constexpr const char* kLeadingSectorFields = "22:24:2:10:11:9:12:14:6:34:35:21:3:1:38:39:40";
constexpr const char* kHKListFields = "22:24:2:21:1";
constexpr const char* kHKDetailFields = "22:24:2:10:11:9:12:14:6:1:16:3:4:5:41";

std::string orderText(bool isDESCOrder) { return isDESCOrder ? "0" : "1"; }
std::string num(int32_t value) { return std::to_string(value); }

// The week and month replies say in "same" whether the last bar belongs to
// the current period; without a reply the screens keep merging into it.
bool sameFlag(const HQReply& reply) {
  if (!reply.present()) return true;
  const HQCell* same = reply.member("same");
  // A reply that came without the member counts as a new period, the opposite of no reply at all.
  if (!same) return false;
  try {
    // A JSON boolean is taken as it is; other kinds go through hqread::integer, where 0 means
    // false and any other number true. A value it throws on ends as false, so a malformed flag
    // never stops the K-line rows from being delivered.
    if (same->kind == HQCell::Kind::Bool) return same->flag;
    return hqread::integer(*same) != 0;
  } catch (const std::exception&) {
    return false;
  }
}

// A reply that failed (an error envelope, rows none of which could be read)
// is kept out of the request queue's reply cache, or dropped from it when it
// was served from there: otherwise a K-line error would answer for a day.
void rejectWhenFailed(const HQDataHead& data) {
  // The call names no reply: it applies to the one the request queue is delivering at the moment.
  // It therefore has to run before the delegate is called, because a callback may start a request
  // whose cached reply is delivered inside it.
  if (data.isFail()) HttpServiceFactory::shareInstance()->rejectDeliveredReply();
}

// The reply text, no text (the request failed), or a reply refused for
// its size while it came.
void readInto(HQReplyDocument& reader, const Json& reply, bool tooLarge) {
  // Tested first, so whatever came as the reply value is ignored once the size was refused.
  if (tooLarge) {
    reader.readRefused();
  } else if (reply.is_string()) {
    // Taken by reference to spare a copy of a possibly large text; the JSON value has to stay
    // alive while the reader works on it.
    const std::string& text = reply.get_ref<const std::string&>();
    // The second argument is the room the string has allocated behind its text: a text of 1000
    // bytes in a string of capacity 1023 passes 23.
    reader.read(text, text.capacity() - text.size());
  } else {
    // Anything that is not a string lands here, an already parsed JSON value as well as null.
    reader.read({});
  }
}

// Converts on the reply's thread and calls the delegate operation.
template <class Bean, void (*Convert)(const HQReply&, _HQData_<Bean>&),
          void (Delegate::*Call)(bool, const std::vector<Bean>&, const std::string&)>
void deliver(_HQDataService_& service, const HQReply& reply) {
  // Converter and delegate operation are template arguments, so each instantiation is a plain
  // function that fits Route::Read and can sit in the dispatch table.
  _HQData_<Bean> data;
  Convert(reply, data);
  rejectWhenFailed(data);
  // From here on the reply's views are gone. The rows and errorInfo are used below, so a converter
  // must give them their own copies of the text.
  service.releaseReplyBuffers();
  // lock() keeps the delegate alive for the whole callback. A failed reply is delivered too, with
  // false as the first argument, so a screen can end its waiting state.
  if (auto delegate = service.delegate().lock()) ((*delegate).*Call)(!data.isFail(), data.data, data.errorInfo);
}

// Like deliver() with convKData fixed, for the week and month K-lines, whose delegate operations
// take the period flag as a fourth argument.
template <void (Delegate::*Call)(bool, const std::vector<_HQ_stock_his>&, const std::string&, bool)>
void deliverPeriod(_HQDataService_& service, const HQReply& reply) {
  _HQData_<_HQ_stock_his> data;
  _HQDataConvert_::convKData(reply, data);
  rejectWhenFailed(data);
  // Has to be read before the buffers are released, since the flag is looked up in the reply
  // itself and not in the converted rows.
  bool isSame = sameFlag(reply);
  service.releaseReplyBuffers();
  if (auto delegate = service.delegate().lock()) ((*delegate).*Call)(!data.isFail(), data.data, data.errorInfo, isSame);
}

// The pool and sector-base replies go to the service's queue as text; the
// others are read at once.
struct Route {
  using Read = void (*)(_HQDataService_&, const HQReply&);
  using Queue = void (*)(_HQDataService_&, const Json&, int httpStatus, bool tooLarge);
  // Left implicit so that a table entry can be written as a bare function pointer; with explicit,
  // the initializer list of the dispatch table would not compile.
  Route(Read read) : read(read) {}  // NOLINT: most routes only read
  // The leading nullptr selects this constructor, so a route has either read or queue set, never
  // both.
  Route(std::nullptr_t, Queue queue) : queue(queue) {}
  Read read = nullptr;
  Queue queue = nullptr;
};

}  // namespace

// The two servlet bases start out equal but are kept apart by purpose. setHqServer() changes the
// first base alone; money-flow and new-share requests go on using kQuoteServletServer.
_HQDataService_::_HQDataService_(std::weak_ptr<_HQDataService_delegate> delegate)
    : delegate_(std::move(delegate)),
      hqServer_(kQuoteServer),
      flowsServer_(kQuoteServletServer),
      newShareServer_(kQuoteServletServer),
      queue_(pf::DispatchQueue::makeConcurrent(kPoolQueueLabel)),
      mainReader_(std::make_unique<HQReplyDocument>()),
      queueReader_(std::make_shared<HQReplyDocument>()) {}

_HQDataService_::~_HQDataService_() = default;

std::weak_ptr<_HQDataService_delegate> _HQDataService_::delegate() const {
  // The mutex covers just the copy of the weak pointer. Callers lock the copy afterwards, so a
  // callback may itself call setDelegate() without a deadlock.
  std::lock_guard lock(delegateMutex_);
  return delegate_;
}

// The delegate is looked up when a conversion has finished, not when the request was sent: a reply
// still on its way goes to the delegate set last, and an empty pointer silences it.
void _HQDataService_::setDelegate(std::weak_ptr<_HQDataService_delegate> delegate) {
  std::lock_guard lock(delegateMutex_);
  delegate_ = std::move(delegate);
}

void _HQDataService_::cancelAll() {
  // Requests go first, so that no further reply can put a conversion on the queue after it has
  // been emptied.
  HttpServiceFactory::shareInstance()->cancelAllRequestForDataBackService(this);
  // Reaches waiting tasks only. A conversion that is already running finishes and may still call
  // the delegate after cancelAll() has returned.
  queue_->cancelPending();
}

// Common way out for all requests. The parameters travel in the URL and the POST body is an empty
// object. The name is what leads the reply back to its converter and callback, and cacheType is
// handed to the request queue unchanged.
void _HQDataService_::send(const std::string& base, const std::string& query, const std::string& name,
                           int32_t cacheType, bool cancelFirst) {
  // Null when no shared pointer owns the service, which includes calls from its constructor or
  // destructor. shared_from_this() would throw there; this way the request is logged and dropped,
  // and no callback follows.
  auto self = weak_from_this().lock();
  if (!self) {
    pf::log("_HQDataService_ is not owned by a shared pointer; request " + name + " dropped");
    return;
  }
  auto factory = HttpServiceFactory::shareInstance();
  // Must come before the new request is added: both carry the same name and service, so cancelling
  // afterwards would hit the new one too.
  if (cancelFirst) factory->cancelRequestByNameForDataBackService(name, this);
  // A reply past the reader's bound is refused as soon as it shows its
  // length, before it takes the memory.
  factory->addCommonRequestByPOSTUrl(base + query, Json::object(), self, name, Json{{"kResponseEncodeKey", "UTF8"}},
                                     HttpServiceFactory::kReplyText, cacheType, HQReplyDocument::kMaxReplyBytes);
}

// Bean cannot be deduced from the arguments and is named at the call; Convert and Call are
// deduced. Everything the task needs is captured by value, because the reply reference and the
// delivery state belong to the current call and the task may run after it has returned.
template <class Bean, class Convert, class Call>
void _HQDataService_::deliverOnQueue(const Json& reply, int httpStatus, bool tooLarge, Convert convert, Call call) {
  // The task holds the service, so its queue lives until the task is done.
  queue_->barrierAsync([self = shared_from_this(), reply, httpStatus, tooLarge, convert, call] {
    _HQData_<Bean> data;
    // One reader serves all queue tasks without a lock because barrier tasks run one at a time,
    // even on a concurrent queue. Plain async tasks would let two conversions share its buffers.
    HQReplyDocument& reader = *self->queueReader_;
    readInto(reader, reply, tooLarge);
    convert(HQReply(reader, httpStatus), data);
    // As in deliver(), the rows must not point into the reply any more when the delegate gets
    // them.
    reader.releaseLargeBuffers();
    // The callback is still part of the barrier task, so a slow delegate holds up the next
    // conversion.
    if (auto delegate = self->delegate().lock()) call(*delegate, !data.isFail(), data.data, data.errorInfo);
  });
}

void _HQDataService_::httpServiceDataDidBack(const Json& data, const std::string& name, const Json& /*userInfo*/) {
  using C = _HQDataConvert_;
  using D = _HQDataService_delegate;
  using SI = StockInfo;
  // Built once, on the first reply. A new request needs its name here as well as in its request
  // method, otherwise its reply is dropped without a callback. Several entries may share one
  // converter; the name then decides which callback gets the rows.
  static const std::unordered_map<std::string, Route> kDispatch = {
      {"HQMODEL.STOCK_ORDER_DATA", &deliver<SI, &C::convStockInfo, &D::hqDataServiceSucStkSortData>},
      {"HQMODEL.STOCK_ORDER_DATA_ZF", &deliver<SI, &C::convStockInfo, &D::hqDataServiceSucStkSortDataZF>},
      {"HQMODEL.STOCK_ORDER_DATA_DF", &deliver<SI, &C::convStockInfo, &D::hqDataServiceSucStkSortDataDF>},
      {"HQMODEL.STOCK_ORDER_DATA_HS", &deliver<SI, &C::convStockInfo, &D::hqDataServiceSucStkSortDataHS>},
      {"HQMODEL.STOCK_ORDER_DATA_ZHF", &deliver<SI, &C::convStockInfo, &D::hqDataServiceSucStkSortDataZHF>},
      {"HQMODEL.STOCK_INFO_DATA", &deliver<SI, &C::convStockInfo, &D::hqDataServiceSucStksInfoData>},
      {"HQMODEL.K_DATA_DAY", &deliver<_HQ_stock_his, &C::convKData, &D::hqDataServiceSucKData>},
      {"HQMODEL.K_FIVEDATA_TIME", &deliver<_HQ_stock_time, &C::convFiveDayTimeData, &D::hqDataServiceSucTFData>},
      {"HQMODEL.K_DATA_WEEK", &deliverPeriod<&D::hqDataServiceSucKDataWeek>},
      {"HQMODEL.K_DATA_MONTH", &deliverPeriod<&D::hqDataServiceSucKDataMonth>},
      {"HQMODEL.TIME_DATA", &deliver<_HQ_stock_time, &C::convTimeData, &D::hqDataServiceSucTimeData>},
      {"HQMODEL_EX_RIGHT", &deliver<_HQ_stock_Ex_right, &C::convEx_rightData, &D::hqDataServiceSucEx_rightsData>},
      {"HQMODEL.STOCK_POOL",
       {nullptr,
        [](_HQDataService_& s, const Json& reply, int httpStatus, bool tooLarge) {
          // deliverOnQueue() is private, and this lambda may call it because it is written inside
          // a member function; the free function templates above have to manage with the public
          // operations.
          s.deliverOnQueue<_HQ_stock_base>(reply, httpStatus, tooLarge, &C::convStockBase,
                                           std::mem_fn(&D::hqDataServiceSucPoolData));
        }}},
      {"HQMODEL.HKSTOCK_POOL",
       {nullptr,
        [](_HQDataService_& s, const Json& reply, int httpStatus, bool tooLarge) {
          // Hong Kong rows need their own converter but arrive in the same delegate operation as
          // the other pool, and the arguments do not say which request they answer.
          s.deliverOnQueue<_HQ_stock_base>(reply, httpStatus, tooLarge, &C::convHKStockBase,
                                           std::mem_fn(&D::hqDataServiceSucPoolData));
        }}},
      {"HQMODEL.STOCK_BK_BASE",
       {nullptr,
        [](_HQDataService_& s, const Json& reply, int httpStatus, bool tooLarge) {
          s.deliverOnQueue<_HQ_bk_base>(reply, httpStatus, tooLarge, &C::convBKBaseInfo,
                                        std::mem_fn(&D::hqDataServiceSucBkBaseInfoData));
        }}},
      {"HQMODEL.TRADE_HIS", &deliver<_HQ_trade_his, &C::convTradeHis, &D::hqDataServiceSucTradeHisData>},
      {"HQMODEL.TRADE_INFO", &deliver<_HQ_trade_info, &C::convTradeInfo, &D::hqDataServiceSucTradeInfoData>},
      {"HQMODEL.STOCK_FINANCE_DATA", &deliver<_HQ_finance, &C::convFinanceInfo, &D::hqDataServiceSucFinanceInfoData>},
      {"HQMODEL.STOCK_BK_INFO", &deliver<_HQ_bk_info, &C::convBKDetailInfo, &D::hqDataServiceSucBkInfoData>},
      {"HQMODEL.STOCK_BK_ORDER_DATA", &deliver<SI, &C::convStockInfo, &D::hqDataServiceSucBkStkSortData>},
      {"HQMODEL.STOCK_TIME", &deliver<_HQ_time, &C::convStockTime, &D::hqDataServiceSucTime>},
      {"HQMODEL.STOCK_LIST", &deliver<SI, &C::convStockInfo, &D::hqDataServiceSucStockListData>},
      {"TYPENATIONALBONDS", &deliver<SI, &C::convStockInfo, &D::hqDataServiceSucBondListData_21>},
      {"TYPECORPORATE", &deliver<SI, &C::convStockInfo, &D::hqDataServiceSucBondListData_22>},
      {"TYPECONVERTIBLE", &deliver<SI, &C::convStockInfo, &D::hqDataServiceSucBondListData_23>},
      {"TYPEBUY_BACK", &deliver<SI, &C::convStockInfo, &D::hqDataServiceSucBondListData_24>},
      {"HQMODEL.UP_LEADING_PLATE",
       &deliver<std::shared_ptr<_HQ_UpLeadingPlat_info>, &C::convUpLeadPlat, &D::hqDataServiceSucUpLeadPlatData>},
      {"PRICEUPSTOCK", &deliver<SI, &C::convStockInfo, &D::hqDataServiceSucUpStockListData>},
      {"PRICEUPSTOCK_NO", &deliver<SI, &C::convStockInfo, &D::hqDataServiceSucDownStockListData>},
      {"PRICEUPSTOCK_INFLOWS",
       &deliver<std::shared_ptr<_HQ_Flows_info_>, &C::convFlowsInfo, &D::hqDataServiceSucInFlowsListData>},
      {"PRICEUPSTOCK_OUTFLOWS",
       &deliver<std::shared_ptr<_HQ_Flows_info_>, &C::convFlowsInfo, &D::hqDataServiceSucOutFlowsListData>},
      {"NEWSHAREDATE", &deliver<std::shared_ptr<_NewShareDate_info_>, &C::convNewShareDateInfo,
                                &D::hqDataServiceSucNewShareDateListData>},
      {"NEWSHAREHQDATA", &deliver<SI, &C::convStockInfo, &D::hqDataServiceSucNewShareHQListData>},
      {"GETPERSONSTOCKDETAILALL", &deliver<SI, &C::convPerDetailInfo, &D::hqDataServiceSucAll_personDetailAllInfoData>},
      {"GETAVERAGEOF30", {[](_HQDataService_& s, const HQReply& reply) {
         // Nothing to convert, but the envelope still says whether the
         // request worked: a failure is reported as one, never as success.
         HQDataHead head;
         // Fills just the head, meaning the failure state and the error text.
         C::convHeadtoData(head, reply);
         const HQCell* results = reply.member("results");
         // Built while the reply can still be read. Without a "results" member the delegate gets a
         // null JSON value, also when the request itself succeeded.
         Json resultsTree = results ? results->tree() : Json();
         if (auto delegate = s.delegate().lock())
           delegate->hqDataServiceSucAverageOf30(!head.isFail(), resultsTree, head.errorInfo);
       }}},
      {"NEWSHAREDATE_Detail", &deliver<std::shared_ptr<_NewShareDate_info_>, &C::convNewShareDateInfo,
                                       &D::hqDataServiceSucNewShareDateDetail>},
      {"HK_LIST_DATA", &deliver<SI, &C::convHKStockInfo, &D::hqDataServiceSucHKlistData>},
      // A failed Hong Kong detail calls back too, so the screen can end its
      // loading state.
      {"HK_STOCK_DETAIL", &deliver<SI, &C::convHKStockDetailInfo, &D::hqDataServiceSucAll_personDetailAllInfoData>},
  };
  auto it = kDispatch.find(name);
  if (it == kDispatch.end()) return;
  // The status tells a server that answered with an error from no answer.
  const int httpStatus = HttpServiceFactory::shareInstance()->deliveredStatus();
  // Status and size refusal describe the reply being delivered now, so both are fetched here and
  // passed on as values; a queued task that asked later could get those of another reply.
  const bool tooLarge = HttpServiceFactory::shareInstance()->deliveredTooLarge();
  if (it->second.queue) {
    it->second.queue(*this, data, httpStatus, tooLarge);
  } else {
    // Capturing by reference works because readReply() runs the lambda before it returns.
    readReply(data, httpStatus, tooLarge, [&](const HQReply& reply) { it->second.read(*this, reply); });
  }
}

// Reads one reply and lends it to use(), allowing for nesting. Say reply A is read with
// mainReader_ and its callback starts a request answered from the cache: reply B arrives inside
// that callback, finds reading_ set and gets a reader of its own. When B is done, reading_ points
// to mainReader_ again and A carries on undisturbed.
template <class Use>
void _HQDataService_::readReply(const Json& reply, int httpStatus, bool tooLarge, Use&& use) {
  std::unique_ptr<HQReplyDocument> own;
  HQReplyDocument* reader = mainReader_.get();
  if (reading_) {
    own = std::make_unique<HQReplyDocument>();
    reader = own.get();
  }
  // Puts the former reader back on every way out, also when a converter or callback throws. It is
  // declared after own and so destroyed before it, which keeps reading_ from pointing at a freed
  // reader.
  struct Lease {
    HQReplyDocument*& reading;
    HQReplyDocument* was;
    ~Lease() { reading = was; }
  } lease{reading_, reading_};
  // Set after the lease has saved the old value. The first lease member refers to reading_ itself,
  // the second holds a copy of what it was.
  reading_ = reader;
  readInto(*reader, reply, tooLarge);
  use(HQReply(*reader, httpStatus));
  // Covers routes that did not call releaseReplyBuffers() themselves, such as GETAVERAGEOF30.
  reader->releaseLargeBuffers();
}

void _HQDataService_::releaseReplyBuffers() {
  // Acts on the innermost reply being read, so a nested reply releases its own buffers and not
  // those of the outer one. Outside a read it does nothing.
  if (reading_) reading_->releaseLargeBuffers();
}

// ---- Charts ----

void _HQDataService_::getTimeDataByStk(const std::string& code, const std::string& market, int32_t start) {
  // Sent without cancelFirst, like the five-day request below: an earlier one still pending stays
  // in the queue and calls back as well.
  send(hqServer_, "funcno=20001&version=1&stock_code=" + code + "&market=" + market + "&start=" + num(start),
       "HQMODEL.TIME_DATA", 1);
}

void _HQDataService_::getTimeFDateByStk(const std::string& code, const std::string& market) {
  send(hqServer_, "funcno=30002&version=1&stock_code=" + code + "&market=" + market, "HQMODEL.K_FIVEDATA_TIME", 3);
}

void _HQDataService_::getKDateByStk(const std::string& code, const std::string& market, int32_t count) {
  // Day, week and month use the same function number and differ in the type parameter and the
  // request name. As cancelling goes by name, a new day request replaces a pending day request but
  // leaves week and month alone.
  send(hqServer_, "funcno=20004&version=1&stock_code=" + code + "&market=" + market + "&type=day&count=" + num(count),
       "HQMODEL.K_DATA_DAY", 3, true);
}

void _HQDataService_::getKWeekByStk(const std::string& code, const std::string& market, int32_t count) {
  // The reply goes through deliverPeriod(), which adds the "same" flag that the day K-line does
  // not deliver.
  send(hqServer_, "funcno=20004&version=1&stock_code=" + code + "&market=" + market + "&type=week&count=" + num(count),
       "HQMODEL.K_DATA_WEEK", 3, true);
}

void _HQDataService_::getKMonthByStk(const std::string& code, const std::string& market, int32_t count) {
  send(hqServer_, "funcno=20004&version=1&stock_code=" + code + "&market=" + market + "&type=month&count=" + num(count),
       "HQMODEL.K_DATA_MONTH", 3, true);
}

void _HQDataService_::getStock_Ex_rightsByStockCode(const std::string& code, const std::string& market) {
  // This function takes the stock as "code", where the other chart requests say "stock_code".
  send(hqServer_, "funcno=30000&version=1&code=" + code + "&market=" + market, "HQMODEL_EX_RIGHT", 3, true);
}

// ---- Rankings ----

namespace {
// Takes page before rows, while the public methods take rowOfPage before forPage; both are
// int32_t, so a swap compiles unnoticed. Sort 1, descending, page 2, 20 rows and type "0:2" give
// "funcno=21000&version=1&sort=1&order=0&curPage=2&rowOfPage=20&type=0:2". No field list is
// included; callers that need one append it.
std::string rankingQuery(int32_t sort, bool isDESCOrder, int32_t page, int32_t rows, const std::string& type) {
  return "funcno=21000&version=1&sort=" + num(sort) + "&order=" + orderText(isDESCOrder) + "&curPage=" + num(page) +
         "&rowOfPage=" + num(rows) + "&type=" + type;
}
}  // namespace

void _HQDataService_::getStocksSortBy(int32_t sort, bool isDESCOrder, int32_t rowOfPage, int32_t forPage,
                                      const std::string& type) {
  send(hqServer_, rankingQuery(sort, isDESCOrder, forPage, rowOfPage, type), "HQMODEL.STOCK_ORDER_DATA", 0);
}

void _HQDataService_::getStocksSortByDieFu(int32_t, bool isDESCOrder, int32_t rowOfPage, int32_t forPage,
                                           const std::string& type) {
  // The same query getStocksSortByZhangFu() sends for the same arguments. The direction comes from
  // isDESCOrder alone; the separate name is what brings the rows to a separate callback.
  send(hqServer_, rankingQuery(1, isDESCOrder, forPage, rowOfPage, type), "HQMODEL.STOCK_ORDER_DATA_DF", 0);
}

void _HQDataService_::getStocksSortByHuanShou(int32_t, bool isDESCOrder, int32_t rowOfPage, int32_t forPage,
                                              const std::string& type) {
  // Sort field 8 is fixed, and kTurnoverFields asks for that field so the ranked value is in the
  // rows.
  send(hqServer_, rankingQuery(8, isDESCOrder, forPage, rowOfPage, type) + "&field=" + kTurnoverFields,
       "HQMODEL.STOCK_ORDER_DATA_HS", 0);
}

void _HQDataService_::getStocksSortByZhenFu(int32_t, bool isDESCOrder, int32_t rowOfPage, int32_t forPage,
                                            const std::string& type) {
  // Sort field 16 is fixed and has to match the last entry of kAmplitudeFields.
  send(hqServer_, rankingQuery(16, isDESCOrder, forPage, rowOfPage, type) + "&field=" + kAmplitudeFields,
       "HQMODEL.STOCK_ORDER_DATA_ZHF", 0);
}

void _HQDataService_::getStocksSortByZhangFu(int32_t, bool isDESCOrder, int32_t rowOfPage, int32_t forPage,
                                             const std::string& type) {
  send(hqServer_, rankingQuery(1, isDESCOrder, forPage, rowOfPage, type), "HQMODEL.STOCK_ORDER_DATA_ZF", 0);
}

void _HQDataService_::getStocksSortByIsDESCOrderRowOfPageForPageForBK(int32_t sort, bool isDESCOrder, int32_t rowOfPage,
                                                                      int32_t forPage, const std::string& bkCode) {
  // Selects by bk_code where the other rankings use type, and sends no field list; the rows still
  // go through convStockInfo.
  send(hqServer_,
       "funcno=21100&version=1&sort=" + num(sort) + "&order=" + orderText(isDESCOrder) + "&curPage=" + num(forPage) +
           "&rowOfPage=" + num(rowOfPage) + "&bk_code=" + bkCode,
       "HQMODEL.STOCK_BK_ORDER_DATA", 0);
}

void _HQDataService_::getOrderStockListWithOrder(int32_t sort, bool isDESCOrder, int32_t rowOfPage, int32_t forPage,
                                                 const std::string& indexCode) {
  send(hqServer_,
       "funcno=21002&version=1&order=" + orderText(isDESCOrder) + "&stockIndex=" + indexCode +
           "&curPage=" + num(forPage) + "&rowOfPage=" + num(rowOfPage) + "&field=" + kListFields + "&sort=" + num(sort),
       "HQMODEL.STOCK_LIST", 0);
}

namespace {
// Takes rows before page, the reverse of rankingQuery(), and fixes both the field list and the
// stock types.
std::string plateQuery(int32_t sort, bool isDESCOrder, int32_t rows, int32_t page) {
  return "funcno=21000&version=1&sort=" + num(sort) + "&order=" + orderText(isDESCOrder) + "&rowOfPage=" + num(rows) +
         "&curPage=" + num(page) + "&field=" + kListFields + "&type=0:2:9:18";
}
}  // namespace

void _HQDataService_::getPriceUpStockPlateByOrder(int32_t sort, bool isDESCOrder, int32_t rowOfPage,
                                                  int32_t forCurPage) {
  send(hqServer_, plateQuery(sort, isDESCOrder, rowOfPage, forCurPage), "PRICEUPSTOCK", 0);
}

void _HQDataService_::getPriceUpStockPlateByOrder_NO(int32_t sort, bool isDESCOrder, int32_t rowOfPage,
                                                     int32_t forCurPage) {
  // Equal arguments give the same query as the method above. Whether the rows are risers or
  // fallers depends on the sort and order the caller passes; the name just sends them to
  // hqDataServiceSucDownStockListData.
  send(hqServer_, plateQuery(sort, isDESCOrder, rowOfPage, forCurPage), "PRICEUPSTOCK_NO", 0);
}

void _HQDataService_::getUpLeadingPlate(int32_t sort, bool isDESCOrder, int32_t rowOfPage, int32_t curPage) {
  // The page travels twice; the server has always been sent it that way.
  send(hqServer_,
       "funcno=30004&version=1&sort=" + num(sort) + "&order=" + orderText(isDESCOrder) + "&curPage=" + num(curPage) +
           "&rowOfPage=" + num(rowOfPage) + "&curPage=" + num(curPage) + "&field=" + kLeadingSectorFields,
       "HQMODEL.UP_LEADING_PLATE", 0);
}

void _HQDataService_::getNewShareHQDataByOrder_NO(int32_t sort, bool isDESCOrder, int32_t rowOfPage,
                                                  int32_t forCurPage) {
  send(hqServer_,
       "funcno=30005&version=1&sort=" + num(sort) + "&order=" + orderText(isDESCOrder) +
           "&rowOfPage=" + num(rowOfPage) + "&curPage=" + num(forCurPage) + "&field=" + kNewShareFields,
       "NEWSHAREHQDATA", 0);
}

void _HQDataService_::getHKListDataWithRowOfPage(int32_t rowOfPage, int32_t curPage, bool isDESCOrder) {
  // The sort field is always 1, so a caller can choose the direction but not the column.
  send(hqServer_,
       "funcno=51000&version=1&sort=1&order=" + orderText(isDESCOrder) + "&curPage=" + num(curPage) +
           "&rowOfPage=" + num(rowOfPage) + "&field=" + kHKListFields,
       "HK_LIST_DATA", 0);
}

// ---- Bonds ----

namespace {
// The type number also marks the way back: type 21 is sent as TYPENATIONALBONDS and its rows
// arrive in hqDataServiceSucBondListData_21, and likewise up to 24. Keep number, request name and
// callback suffix together when changing one of them.
std::string bondQuery(int32_t sort, bool isDESCOrder, int32_t rows, int32_t page, int type) {
  return "funcno=30003&version=1&sort=" + num(sort) + "&order=" + orderText(isDESCOrder) + "&rowOfPage=" + num(rows) +
         "&curPage=" + num(page) + "&field=" + kListFields + "&type=" + num(type);
}
}  // namespace

void _HQDataService_::getPricebondViewWithListOfTypeConvertibleBondsByOrder(int32_t sort, bool isDESCOrder,
                                                                            int32_t rowOfPage, int32_t forCurPage) {
  send(hqServer_, bondQuery(sort, isDESCOrder, rowOfPage, forCurPage, 21), "TYPENATIONALBONDS", 0);
}

void _HQDataService_::getPricebondViewWithListOfTypeNationalDebtByOrder(int32_t sort, bool isDESCOrder,
                                                                        int32_t rowOfPage, int32_t forCurPage) {
  send(hqServer_, bondQuery(sort, isDESCOrder, rowOfPage, forCurPage, 22), "TYPECORPORATE", 0);
}

void _HQDataService_::getPricebondViewWithListOfTypeEnterpriseBondsByOrder(int32_t sort, bool isDESCOrder,
                                                                           int32_t rowOfPage, int32_t forCurPage) {
  send(hqServer_, bondQuery(sort, isDESCOrder, rowOfPage, forCurPage, 23), "TYPECONVERTIBLE", 0);
}

void _HQDataService_::getPricebondViewWithListOfTypeBuyBackByOrder(int32_t sort, bool isDESCOrder, int32_t rowOfPage,
                                                                   int32_t forCurPage) {
  send(hqServer_, bondQuery(sort, isDESCOrder, rowOfPage, forCurPage, 24), "TYPEBUY_BACK", 0);
}

// ---- Quotes ----

void _HQDataService_::getStocksInfoByStkList(const std::string& list) {
  send(hqServer_, "funcno=20000&version=1&stock_list=" + list + "&field=" + kInfoFields, "HQMODEL.STOCK_INFO_DATA", 0);
}

void _HQDataService_::getAll_PersonStockDetailByStkList(const std::string& list) {
  // Same server function as getStocksInfoByStkList() with a longer field list, which is why the
  // reply has its own converter, convPerDetailInfo.
  send(hqServer_, "funcno=20000&version=1&stock_list=" + list + "&field=" + kPersonDetailFields,
       "GETPERSONSTOCKDETAILALL", 0);
}

void _HQDataService_::getHKDetailInfo(const std::string& list) {
  // The rows reach the same delegate operation as those of getAll_PersonStockDetailByStkList().
  send(hqServer_, "funcno=50000&version=1&stock_list=" + list + "&field=" + kHKDetailFields, "HK_STOCK_DETAIL", 0);
}

void _HQDataService_::getFinanceInfoByStk(const std::string& code, const std::string& market) {
  // Builds a list of one key, market first although the method takes code first: code "600000" and
  // market "SH" become "SH:600000".
  send(hqServer_, "funcno=20008&version=1&stock_list=" + market + ":" + code, "HQMODEL.STOCK_FINANCE_DATA", 0);
}

void _HQDataService_::get30AverageBystockCode(const std::string& code, const std::string& market) {
  send(hqServer_, "funcno=30007&version=1&stock_code=" + code + "&market=" + market, "GETAVERAGEOF30", 0);
}

void _HQDataService_::getStockTradeHisByCode(const std::string& code, const std::string& market, int32_t start) {
  send(hqServer_, "funcno=20005&version=1&stock_code=" + code + "&market=" + market + "&start=" + num(start),
       "HQMODEL.TRADE_HIS", 0);
}

void _HQDataService_::getstockTradeInfoByCode(const std::string& code, const std::string& market) {
  send(hqServer_, "funcno=20003&version=1&stock_list=" + market + ":" + code, "HQMODEL.TRADE_INFO", 0);
}

void _HQDataService_::getTime() { send(hqServer_, "funcno=29999&version=1", "HQMODEL.STOCK_TIME", 0); }

// ---- Pools and sectors ----

void _HQDataService_::getStockPool() {
  // The bare "3" is part of the query the server has always been sent.
  send(hqServer_,
       "funcno=20007&version=1&3&count=-1&q=&type=0:1:2:3:4:5:6:7:8:9:10:11:12:13:14:15:16:17:18:19:20:21:22:23:24:"
       "64:65:66",
       "HQMODEL.STOCK_POOL", 0);
}

void _HQDataService_::getHKStockPool() { send(hqServer_, "funcno=30008&version=1", "HQMODEL.HKSTOCK_POOL", 0); }

void _HQDataService_::getBKBase() { send(hqServer_, "funcno=20101&version=1", "HQMODEL.STOCK_BK_BASE", 0); }

void _HQDataService_::getBKInfoByBK(const std::string& list) {
  send(hqServer_, "funcno=20100&version=1&bk_list=" + list, "HQMODEL.STOCK_BK_INFO", 0);
}

// ---- Money flows and new shares ----

void _HQDataService_::sendFlows(const std::string& name, bool order, const std::string& tradeDate, bool flowsType,
                                int32_t rowOfPages, int32_t forCurPage) {
  // The servlet spells its parameters differently from the quote server: funcNo, rowofpage and
  // curpage instead of funcno, rowOfPage and curPage. True for order gives sortType=0, and true
  // for flowsType gives ioType=1. The std::string around the first choice is needed because two
  // character pointers cannot be joined with +.
  send(flowsServer_,
       "funcNo=200401&sortType=" + std::string(order ? "0" : "1") + "&trading_day=" + tradeDate +
           "&ioType=" + (flowsType ? "1" : "0") + "&rowofpage=" + num(rowOfPages) + "&curpage=" + num(forCurPage),
       name, 0);
}

void _HQDataService_::getStockInflowsByorder(bool order, const std::string& tradeDate, bool flowsType,
                                             int32_t rowOfPages, int32_t forCurPage) {
  // The name settles which callback gets the rows, while flowsType settles which rows the server
  // is asked for. Callers have to pass a flowsType that fits the method.
  sendFlows("PRICEUPSTOCK_INFLOWS", order, tradeDate, flowsType, rowOfPages, forCurPage);
}

void _HQDataService_::getStockOutflowsByorder(bool order, const std::string& tradeDate, bool flowsType,
                                              int32_t rowOfPages, int32_t forCurPage) {
  sendFlows("PRICEUPSTOCK_OUTFLOWS", order, tradeDate, flowsType, rowOfPages, forCurPage);
}

void _HQDataService_::getNewShareDateData() { send(newShareServer_, "funcNo=200200", "NEWSHAREDATE", 0); }

void _HQDataService_::getNewShareDateDetail(const std::string& applyCode) {
  // The same function as getNewShareDateData(), narrowed by the apply code. Both replies use one
  // converter, and the separate name keeps the detail out of the list callback.
  send(newShareServer_, "funcNo=200200&applycodeonline=" + applyCode, "NEWSHAREDATE_Detail", 0);
}
