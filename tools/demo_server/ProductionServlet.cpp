/*
 * Answers the application's start-up checks as JSON. start() hooks one servlet object into the
 * environment's HTTP server, and answer() then passes each request by its function number to the
 * phone check or the update check, with error -999 for other numbers. The answers come from
 * constants and the request, with no state kept between calls.
 */
#include "tools/demo_server/ProductionServlet.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "tools/demo_server/TradeDemoAccount.h"

namespace demo {

using Json = nlohmann::json;

void ProductionServlet::start(DemoEnvironment &environment) {
  // The handler holds a copy of this pointer, which keeps the servlet alive after start() returns.
  auto servlet = std::make_shared<ProductionServlet>();
  environment.server(kHost).dispatch(
      kPath, "funcNo", [servlet](const DemoRequest &request) { return DemoReply::json(servlet->answer(request)); });
}

Json ProductionServlet::answer(const DemoRequest &request) const {
  std::string funcNo = request.param("funcNo");
  if (funcNo == "901931") return phoneBinding(request);
  if (funcNo == "901910") return update(request);
  return servletFailure("-999", "不支持的功能号:" + funcNo);
}

Json ProductionServlet::phoneBinding(const DemoRequest &request) const {
  std::string phone = request.param("phone");
  if (phone.empty()) return servletFailure("-1", "手机号码不能为空");
  bool mobile = phone.size() == 11 && phone[0] == '1' &&
                std::all_of(phone.begin(), phone.end(), [](unsigned char c) { return std::isdigit(c); });
  if (!mobile) return servletFailure("-2", "手机号码格式不正确");
  bool bound = phone == TradeDemoAccount::kMobile && !request.param("hardsn").empty();
  // The check above guarantees eleven digits, so both cuts are in range: 13800138000 becomes
  // 138****8000.
  Json row = {{"flag", bound ? "1" : "0"}, {"phone", phone.substr(0, 3) + "****" + phone.substr(7)}};
  if (bound) row["bind_time"] = "2025-11-02 10:21:36";
  return servletRows(Json::array({row}));
}

Json ProductionServlet::update(const DemoRequest &request) const {
  // Only presence is checked; the number is not compared, so an up-to-date client gets the same
  // row.
  if (!request.has("versionsn")) return servletFailure("-2", "缺少参数:versionsn");
  // Channel 2 is the phone application; type 2 the full package.
  if (request.param("chancel") != "2") return servletFailure("-3", "不支持的渠道:" + request.param("chancel"));
  Json row = {{"versionsn", std::to_string(kLatestVersion)},
              {"version_name", kLatestName},
              {"download_url", kDownloadUrl},
              {"update_content", "1. 新增港股通交易\n2. 微资讯支持图片浏览\n3. 修复已知问题"},
              {"force_update", "0"},
              {"publish_date", "2026-03-02"}};
  return servletRows(Json::array({row}));
}

}  // namespace demo
