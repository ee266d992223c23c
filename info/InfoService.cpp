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
// them on.
using Deliver = void (*)(InfoServiceDelegate&, bool, const Message&, const Json&);

struct Route {
  std::string_view name;
  Deliver deliver;
};

const Route kRoutes[] = {
    {InfoService::kNewsList,
     [](InfoServiceDelegate& d, bool ok, const Message& m, const Json& r) {
       d.infoNewsInfoListSuc(ok, m, InfoDataConvert::convertInfoNewsData(r, m));
     }},
    {InfoService::kNoticeList,
     [](InfoServiceDelegate& d, bool ok, const Message& m, const Json& r) {
       d.infoNoticeInfoListSuc(ok, m, InfoDataConvert::convertInfoNewsData(r, m));
     }},
    {InfoService::kCommentList,
     [](InfoServiceDelegate& d, bool ok, const Message& m, const Json& r) {
       d.infoCommentInfoListSuc(ok, m, InfoDataConvert::convertInfoNewsData(r, m));
     }},
    {InfoService::kNoticeDetail,
     [](InfoServiceDelegate& d, bool ok, const Message& m, const Json& r) {
       d.infoNoticeDetailSuc(ok, m, InfoDataConvert::convertInfoDetailData(r, m));
     }},
    {InfoService::kCompanyAbout,
     [](InfoServiceDelegate& d, bool ok, const Message& m, const Json& r) {
       d.infoCompanyIntroductionListSuc(ok, m, InfoDataConvert::convertInfoCompanyAbout(r, m));
     }},
    {InfoService::kFinancialData,
     [](InfoServiceDelegate& d, bool ok, const Message& m, const Json& r) {
       d.infoFinancialDataSuc(ok, InfoDataConvert::convertInfoFinancialData(r, m), m);
     }},
    {InfoService::kHolderState,
     [](InfoServiceDelegate& d, bool ok, const Message& m, const Json& r) {
       d.infoHolderStateSuc(ok, InfoDataConvert::convertInfoHolderState(r, m), m);
     }},
    {InfoService::kF10Index,
     [](InfoServiceDelegate& d, bool ok, const Message& m, const Json& r) {
       d.infoF10IndexListSuc(ok, m, InfoDataConvert::convertInfoF10IndexData(r, m));
     }},
};

}  // namespace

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

void InfoService::send(const std::string& query, const char* name) {
  HttpServiceFactory::shareInstance()->addCommonRequestByPOSTUrl(
      infoServer_ + query, Json::object(), shared_from_this(), name, Json::object(), HttpServiceFactory::kReplyJson, 0);
}

void InfoService::cancelAll() { HttpServiceFactory::shareInstance()->cancelAllRequestForDataBackService(this); }

void InfoService::httpServiceDataDidBack(const Json& data, const std::string& name, const Json&) {
  const Route* route = nullptr;
  for (const auto& r : kRoutes) {
    if (r.name == name) route = &r;
  }
  if (!route) return;
  auto delegate = delegate_.lock();
  if (!delegate) return;
  // No reply at all (transport failure, a body that is not JSON) and a
  // reply that is not an envelope both read as a network failure.
  ServletEnvelope envelope = ServletEnvelope::readText(data);
  Message message = envelope.delivered ? envelope.info : Message(kNetworkFailure);
  route->deliver(*delegate, envelope.success, message, envelope.results);
}
