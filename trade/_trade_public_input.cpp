/*
 * Copies a stored login session into the common request fields and renders them as one text. Both
 * renderings run through the same private template, which fixes field order and punctuation; they
 * differ only in the two encoders passed in, one for query values and one for the path parameter.
 */
#include "trade/_trade_public_input.h"

#include <utility>

#include "platform/foundation/Log.h"
#include "platform/net/UrlEncoding.h"

void _trade_public_input::takeSession(const TradeLoginResults& session, std::string station) {
  jsessionid = session.jsessionid;
  clientinfo = session.clientinfo;
  password.clear();
  sessionid = session.session_id;
  entrust_way.assign(1, '6');  // the mobile entrust way
  branch_no = session.branch_no;
  fund_account = session.fund_account;
  cust_code = session.cust_code;
  op_station = std::move(station);
}

template <class Value, class PathValue>
std::string _trade_public_input::text(Value value, PathValue pathValue) const {
  // The eight values are matched by position, so an argument moved here lands under another name.
  // The encoded temporaries live until the call returns, which keeps their c_str() pointers valid.
  return pf::format(
      ";jsessionid=%s?entrust_way=%s&branch_no=%s&fund_account=%s&cust_code=%s&op_station=%s"
      "&password=%s&sessionid=%s",
      pathValue(jsessionid).c_str(), value(entrust_way).c_str(), value(branch_no).c_str(), value(fund_account).c_str(),
      value(cust_code).c_str(), value(op_station).c_str(), value(password).c_str(), value(sessionid).c_str());
}

std::string _trade_public_input::inputText() const {
  auto plain = [](const std::string& value) { return value; };
  return text(plain, plain);
}

std::string _trade_public_input::escapedInputText() const {
  return text([](const std::string& value) { return pf::percentEncode(value); },
              [](const std::string& value) { return pf::pathParameterEncode(value); });
}
