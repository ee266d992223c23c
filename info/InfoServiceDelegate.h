#pragma once

#include <optional>
#include <string>
#include <vector>

#include "info/InfoCompanyBeans.h"
#include "info/InfoF10Beans.h"
#include "info/InfoNewsBeans.h"

// What the owner of an InfoService hears back: one callback per request,
// each with the success flag, the message (the server's "error_info", which
// may be absent, or the fixed network-failure text) and the converted rows.
// Every callback is optional; an owner overrides those it needs.
//
// The finance and shareholder callbacks take the list before the message;
// all others take the message before the list.
class InfoServiceDelegate {
 public:
  using Message = std::optional<std::string>;
  using NewsList = std::optional<std::vector<InfoNewsBeans>>;

  virtual ~InfoServiceDelegate() = default;

  virtual void infoNewsInfoListSuc(bool /*success*/, const Message& /*errorMsg*/, const NewsList& /*list*/) {}
  virtual void infoCommentInfoListSuc(bool /*success*/, const Message& /*errorMsg*/, const NewsList& /*list*/) {}
  virtual void infoNoticeInfoListSuc(bool /*success*/, const Message& /*errorMsg*/, const NewsList& /*list*/) {}
  virtual void infoNoticeDetailSuc(bool /*success*/, const Message& /*errorMsg*/,
                                   const std::vector<InfoDetailBeans>& /*list*/) {}
  virtual void infoFinancialDataSuc(bool /*success*/, const std::vector<InfoFinancialDataBeans>& /*data*/,
                                    const Message& /*msg*/) {}
  virtual void infoHolderStateSuc(bool /*success*/, const std::vector<InfoHolderStateBeans>& /*data*/,
                                  const Message& /*msg*/) {}
  virtual void infoF10IndexListSuc(bool /*success*/, const Message& /*errorMsg*/,
                                   const std::optional<std::vector<InfoF10IndexBeans>>& /*list*/) {}
  virtual void infoCompanyIntroductionListSuc(bool /*success*/, const Message& /*errorMsg*/,
                                              const std::vector<InfoCompantAboutBeans>& /*list*/) {}
};
