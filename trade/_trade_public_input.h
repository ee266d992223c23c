#pragma once

#include <string>

#include "trade/TradeLoginBeans.h"

// The session fields that most trade requests carry, held by a request
// service while it builds a request. Every field is a text, empty at first.
struct _trade_public_input {
  std::string entrust_way;
  std::string branch_no;
  std::string fund_account;
  std::string cust_code;
  std::string jsessionid;
  std::string op_station;
  std::string password;
  std::string sessionid;
  std::string clientinfo;     // kept, never sent
  std::string stock_account;  // never filled

  // Takes the stored session's fields, the fixed entrust way "6", an empty
  // password and the given station text.
  void takeSession(const TradeLoginResults& session, std::string station);

  // The common input as written:
  // ";jsessionid=J?entrust_way=6&branch_no=B&fund_account=F&cust_code=C&op_station=S&password=&sessionid=I".
  std::string inputText() const;
  // The same with every value percent-encoded, as it goes into a request:
  // a session value holding "&", "=" or "#" cannot change the query. The
  // jsessionid, which containers compare as raw text, is escaped only where
  // it could not stand in a path parameter.
  std::string escapedInputText() const;

  bool operator==(const _trade_public_input&) const = default;

 private:
  template <class Value, class PathValue>
  std::string text(Value value, PathValue pathValue) const;
};
