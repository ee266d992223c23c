#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/demo_server/DemoEnvironment.h"
#include "tools/demo_server/DemoHttpServer.h"

namespace demo {

class DemoMarket;

// The stand-in for the firm's quote server ("/market/json", function
// number in "funcno") and for its money-flow and new-share servlet
// ("/servlet/json", "funcNo" 200401 and 200200). Replies are the quote
// envelope {"errorNo", "errorInfo", "results"}: positional rows whose
// entries follow the request's "field" list (or the list every quote
// screen uses), keyed rows on the servlet. Rankings are sorted by the
// requested field and order and cut to the requested page. The stock pool
// function doubles as the stock search when it is given a text.
class QuoteServer {
 public:
  static constexpr const char* kHost = "hq.juyue-sec.example";
  static constexpr const char* kServletHost = "hqdata.juyue-sec.example";
  static constexpr const char* kPath = "/market/json";
  static constexpr const char* kServletPath = "/servlet/json";

  // Registers every function on the servers of the two hosts.
  static void start(DemoEnvironment& environment);

  explicit QuoteServer(std::shared_ptr<const DemoMarket> market);

  // The reply envelope of a request on either path.
  nlohmann::json answer(const DemoRequest& request) const;

 private:
  using Json = nlohmann::json;

  Json stockInfo(const DemoRequest& r) const;         // 20000
  Json timeLine(const DemoRequest& r) const;          // 20001
  Json tradeInfo(const DemoRequest& r) const;         // 20003
  Json kLine(const DemoRequest& r) const;             // 20004
  Json tradeDetails(const DemoRequest& r) const;      // 20005
  Json stockPool(const DemoRequest& r) const;         // 20007 (pool or search)
  Json finance(const DemoRequest& r) const;           // 20008
  Json stockLookUp(const DemoRequest& r) const;       // 20010
  Json sectorInfo(const DemoRequest& r) const;        // 20100
  Json sectorBase(const DemoRequest& r) const;        // 20101
  Json ranking(const DemoRequest& r) const;           // 21000
  Json indexMembers(const DemoRequest& r) const;      // 21002
  Json sectorMembers(const DemoRequest& r) const;     // 21100
  Json serverTime(const DemoRequest& r) const;        // 29999
  Json exRights(const DemoRequest& r) const;          // 30000
  Json fiveDays(const DemoRequest& r) const;          // 30002
  Json bonds(const DemoRequest& r) const;             // 30003
  Json leadingSectors(const DemoRequest& r) const;    // 30004
  Json newShares(const DemoRequest& r) const;         // 30005
  Json average30(const DemoRequest& r) const;         // 30007
  Json hongKongPool(const DemoRequest& r) const;      // 30008
  Json hongKongDetail(const DemoRequest& r) const;    // 50000
  Json hongKongList(const DemoRequest& r) const;      // 51000
  Json moneyFlows(const DemoRequest& r) const;        // servlet 200401
  Json newShareCalendar(const DemoRequest& r) const;  // servlet 200200

  struct Function {
    const char* number;
    Json (QuoteServer::*answer)(const DemoRequest&) const;
  };
  static const Function kQuoteFunctions[];
  static const Function kServletFunctions[];

  std::shared_ptr<const DemoMarket> market_;
};

}  // namespace demo
