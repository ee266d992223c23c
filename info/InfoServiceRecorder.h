#pragma once

// Test support: an information service delegate that answers every
// callback and records each call, keeping the lists it was handed.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "info/InfoServiceDelegate.h"

namespace infotest {

// One callback as the delegate heard it.
struct InfoCall {
  std::string callback;  // "news", "notice", "comment", "detail", "company", "finance", "holder", "f10"
  bool success = false;
  InfoServiceDelegate::Message message;
  std::optional<size_t> rows;  // nothing when the list itself was nothing
};

// Writes every call into a log that may outlive it (several recorders may
// share one), so a test can also see that nothing came after the delegate
// went away. Main thread only, like the service.
class InfoServiceRecorder : public InfoServiceDelegate {
 public:
  explicit InfoServiceRecorder(std::shared_ptr<std::vector<InfoCall>> log = std::make_shared<std::vector<InfoCall>>())
      : log(std::move(log)) {}

  void infoNewsInfoListSuc(bool ok, const Message& m, const NewsList& list) override {
    news = list;
    add("news", ok, m, sizeOf(list));
  }
  void infoCommentInfoListSuc(bool ok, const Message& m, const NewsList& list) override {
    comments = list;
    add("comment", ok, m, sizeOf(list));
  }
  void infoNoticeInfoListSuc(bool ok, const Message& m, const NewsList& list) override {
    notices = list;
    add("notice", ok, m, sizeOf(list));
  }
  void infoNoticeDetailSuc(bool ok, const Message& m, const std::vector<InfoDetailBeans>& list) override {
    detail = list;
    add("detail", ok, m, list.size());
  }
  void infoFinancialDataSuc(bool ok, const std::vector<InfoFinancialDataBeans>& data, const Message& m) override {
    finance = data;
    add("finance", ok, m, data.size());
  }
  void infoHolderStateSuc(bool ok, const std::vector<InfoHolderStateBeans>& data, const Message& m) override {
    holders = data;
    add("holder", ok, m, data.size());
  }
  void infoCompanyIntroductionListSuc(bool ok, const Message& m,
                                      const std::vector<InfoCompantAboutBeans>& list) override {
    company = list;
    add("company", ok, m, list.size());
  }

  void infoF10IndexListSuc(bool ok, const Message& m,
                           const std::optional<std::vector<InfoF10IndexBeans>>& list) override {
    f10Index = list;
    add("f10", ok, m, list ? std::optional(list->size()) : std::nullopt);
  }
  std::shared_ptr<std::vector<InfoCall>> log;
  std::optional<std::vector<InfoF10IndexBeans>> f10Index;
  NewsList news;
  NewsList notices;
  NewsList comments;
  std::vector<InfoDetailBeans> detail;
  std::vector<InfoFinancialDataBeans> finance;
  std::vector<InfoHolderStateBeans> holders;
  std::vector<InfoCompantAboutBeans> company;

 private:
  static std::optional<size_t> sizeOf(const NewsList& list) {
    return list ? std::optional(list->size()) : std::nullopt;
  }
  void add(std::string callback, bool ok, const Message& m, std::optional<size_t> rows) {
    log->push_back({std::move(callback), ok, m, rows});
  }
};

}  // namespace infotest
