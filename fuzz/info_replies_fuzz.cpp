// Any bytes as the reply to any information request: the first byte picks
// the request, the rest is the body as the request queue reads it. The
// service reads the envelope and converts the rows for a delegate; the
// converters also take any "results" directly. Nothing may throw or crash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

#include "info/InfoDataConvert.h"
#include "info/InfoService.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"

namespace {

struct Quiet : InfoServiceDelegate {};

constexpr const char* kNames[] = {InfoService::kNewsList,     InfoService::kNoticeList,   InfoService::kCommentList,
                                  InfoService::kNoticeDetail, InfoService::kCompanyAbout, InfoService::kFinancialData,
                                  InfoService::kHolderState};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static auto delegate = [] {
    pf::setLogSink([](std::string_view) {});
    return std::make_shared<Quiet>();
  }();
  static auto service = InfoService::initWithDelegate(delegate);
  if (size == 0) return 0;
  nlohmann::json reply = pf::parseJson(std::string_view(reinterpret_cast<const char*>(bytes) + 1, size - 1));
  if (reply.is_discarded()) reply = nullptr;
  service->httpServiceDataDidBack(reply, kNames[bytes[0] % std::size(kNames)], nlohmann::json::object());

  const nlohmann::json results = reply.is_object() && reply.contains("results") ? reply["results"] : reply;
  (void)InfoDataConvert::convertInfoNewsData(results);
  (void)InfoDataConvert::convertInfoDetailData(results);
  (void)InfoDataConvert::convertInfoCompanyAbout(results);
  (void)InfoDataConvert::convertInfoFinancialData(results);
  (void)InfoDataConvert::convertInfoHolderState(results);
  (void)InfoDataConvert::convertInfoF10IndexData(results);
  (void)InfoDataConvert::convertInfoForceData(results);
  return 0;
}
