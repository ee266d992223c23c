/*
 * Turns each call into one servlet query and each reply into at most one delegate callback. A
 * public method builds the query, send() queues it under a request name, and
 * httpServiceDataDidBack looks that name up in kRoutes, reads the envelope and runs the row's
 * converter and callback. The name is the sole link between a request and its callback, so a new
 * request needs its constant, its method and a row in the table. The service does not remember
 * which stock or page was asked for, and the callbacks do not say.
 */
#include "info/InfoService.h"

#include <string_view>
#include <utility>

#include "VXLib/NETWORK/HttpServiceFactory.h"
#include "info/InfoDataConvert.h"
#include "platform/net/UrlEncoding.h"
#include "trade/ServletEnvelope.h"

using Json = nlohmann::json;
using Message = InfoServiceDelegate::Message;

namespace {

// Each request name with its converter and callback. The converter runs
// whatever the success flag says: a failed reply that carries rows hands
// them on. A reply that sent rows of which none is readable (the converters
// drop those) is a failure, never an empty page or a page of "--".
using Deliver = void (*)(InfoServiceDelegate&, bool, const Message&, const Json&);

// The lambdas capture nothing, so they convert to plain function pointers. The name views a string
// literal, which lives as long as the program.
struct Route {
  std::string_view name;
  Deliver deliver;
};

// Tells a reply that sent rows from one that had none to send: false for [], for null and for an
// object.
bool sentRows(const Json& results) { return results.is_array() && !results.empty(); }

// Gives the flag the callback hears. It can lower a success but never raise a failure. Success
// with two rows of "--" leaves an empty list and gives false; success with [] also leaves an empty
// list but gives true; a failure with one good row stays false.
template <class List>
bool readable(bool success, const Json& results, const List& list) {
  bool none = false;
  // Some converters return an optional vector and others a plain one. The branch that does not fit
  // the type is discarded at compile time, which it must be, since a plain vector has no
  // operator->.
  if constexpr (requires { list.has_value(); }) {
    // The test for an unset list comes first, because list->empty() may not be called on one.
    none = !list || list->empty();
  } else {
    none = list.empty();
  }
  return success && !(none && sentRows(results));
}

const Route kRoutes[] = {
    {InfoService::kNewsList,
     [](InfoServiceDelegate& d, bool ok, const Message& m, const Json& r) {
       auto list = InfoDataConvert::convertInfoNewsData(r, m);
       d.infoNewsInfoListSuc(readable(ok, r, list), m, list);
     }},
    {InfoService::kNoticeList,
     [](InfoServiceDelegate& d, bool ok, const Message& m, const Json& r) {
       auto list = InfoDataConvert::convertInfoNewsData(r, m);
       d.infoNoticeInfoListSuc(readable(ok, r, list), m, list);
     }},
    {InfoService::kCommentList,
     [](InfoServiceDelegate& d, bool ok, const Message& m, const Json& r) {
       auto list = InfoDataConvert::convertInfoNewsData(r, m);
       d.infoCommentInfoListSuc(readable(ok, r, list), m, list);
     }},
    {InfoService::kNoticeDetail,
     [](InfoServiceDelegate& d, bool ok, const Message& m, const Json& r) {
       auto list = InfoDataConvert::convertInfoDetailData(r, m);
       d.infoNoticeDetailSuc(readable(ok, r, list), m, list);
     }},
    {InfoService::kCompanyAbout,
     [](InfoServiceDelegate& d, bool ok, const Message& m, const Json& r) {
       auto list = InfoDataConvert::convertInfoCompanyAbout(r, m);
       d.infoCompanyIntroductionListSuc(readable(ok, r, list), m, list);
     }},
    {InfoService::kFinancialData,
     [](InfoServiceDelegate& d, bool ok, const Message& m, const Json& r) {
       auto list = InfoDataConvert::convertInfoFinancialData(r, m);
       // Finance and shareholder callbacks take the list before the message. The two types differ,
       // so a swapped pair would not compile.
       d.infoFinancialDataSuc(readable(ok, r, list), list, m);
     }},
    {InfoService::kHolderState,
     [](InfoServiceDelegate& d, bool ok, const Message& m, const Json& r) {
       auto list = InfoDataConvert::convertInfoHolderState(r, m);
       d.infoHolderStateSuc(readable(ok, r, list), list, m);
     }},
    {InfoService::kF10Index,
     [](InfoServiceDelegate& d, bool ok, const Message& m, const Json& r) {
       auto list = InfoDataConvert::convertInfoF10IndexData(r, m);
       d.infoF10IndexListSuc(readable(ok, r, list), m, list);
     }},
};

}  // namespace

// The service must be owned by a shared_ptr, because send() calls shared_from_this(), which throws
// without one. The constructor is public for make_shared, while the private Passkey keeps outside
// code on this path.
std::shared_ptr<InfoService> InfoService::initWithDelegate(std::weak_ptr<InfoServiceDelegate> delegate) {
  return std::make_shared<InfoService>(Passkey{}, std::move(delegate));
}

InfoService::InfoService(Passkey, std::weak_ptr<InfoServiceDelegate> delegate)
    : infoServer_(kInfoServer), delegate_(std::move(delegate)) {}

void InfoService::getNewsInfoListWithCode(const std::string& code, const std::string& stockName, int32_t page,
                                          int32_t pageSize) {
  getInfoList("1", kNewsList, code, stockName, page, pageSize);
}

void InfoService::getNoticeInfoListWithCode(const std::string& code, const std::string& stockName, int32_t page,
                                            int32_t pageSize) {
  getInfoList("2", kNoticeList, code, stockName, page, pageSize);
}

void InfoService::getCommentInfoListWithCode(const std::string& code, const std::string& stockName, int32_t page,
                                             int32_t pageSize) {
  getInfoList("3", kCommentList, code, stockName, page, pageSize);
}

// The type and the name must belong together: the type selects which rows the servlet sends, the
// name which callback receives them. The function number is the same for all three lists. Nothing
// is cancelled here, unlike for articles.
void InfoService::getInfoList(const char* type, const char* name, const std::string& code, const std::string& stockName,
                              int32_t page, int32_t pageSize) {
  // Values are escaped one by one: a name holding "&" or "=" would
  // otherwise split the query.
  send("funcNo=1002005&type=" + std::string(type) + "&stock_code=" + pf::percentEncode(code) + "&stock_name=" +
           pf::percentEncode(stockName) + "&page=" + std::to_string(page) + "&pageSize=" + std::to_string(pageSize),
       name);
}

void InfoService::getInfoDetailBytitleId(const std::string& titleId) {
  // Only this service's own pending article is replaced; another screen's
  // article request is none of its business.
  HttpServiceFactory::shareInstance()->cancelRequestByNameForDataBackService(kNoticeDetail, this);
  // Sent after the cancel, because both requests bear the same name and the reverse order would
  // drop this one too.
  send("funcNo=1002006&id=" + pf::percentEncode(titleId), kNoticeDetail);
}

void InfoService::getCompanyAboutByStocCode(const std::string& code) {
  send("funcNo=1002007&stock_code=" + pf::percentEncode(code), kCompanyAbout);
}

void InfoService::getFinancialDataByStocCode(const std::string& code) {
  send("funcNo=1002008&stock_code=" + pf::percentEncode(code), kFinancialData);
}

void InfoService::getHolderStateByStocCode(const std::string& code) {
  send("funcNo=1002009&stock_code=" + pf::percentEncode(code), kHolderState);
}

void InfoService::getF10DetailWithCode(const std::string& code) {
  send("funcNo=1002010&stock_code=" + pf::percentEncode(code), kF10Index);
}

// The query is appended as it is, so an address given to setInfoServer must end in "?" like
// kInfoServer. Values must already be escaped.
void InfoService::send(const std::string& query, const char* name) {
  HttpServiceFactory::shareInstance()->addCommonRequestByPOSTUrl(
      infoServer_ + query, Json::object(), shared_from_this(), name, Json::object(), HttpServiceFactory::kReplyJson, 0);
}

void InfoService::cancelAll() { HttpServiceFactory::shareInstance()->cancelAllRequestForDataBackService(this); }

void InfoService::httpServiceDataDidBack(const Json& data, const std::string& name, const Json&) {
  const Route* route = nullptr;
  for (const auto& r : kRoutes) {
    // Compares the characters, not the pointers. The names in the table are distinct, so at most
    // one row matches.
    if (r.name == name) route = &r;
  }
  if (!route) return;
  // The lock keeps the delegate alive until the callback returns, even if its owner lets go of it
  // meanwhile.
  auto delegate = delegate_.lock();
  if (!delegate) return;
  // No reply at all (transport failure, a body that is not JSON) and a
  // reply that is not an envelope both read as a network failure.
  ServletEnvelope envelope = ServletEnvelope::readText(data);
  // A delivered reply without "error_info" passes on an unset message; the fixed text does not
  // fill that gap.
  Message message = envelope.delivered ? envelope.info : Message(kNetworkFailure);
  route->deliver(*delegate, envelope.success, message, envelope.results);
}
