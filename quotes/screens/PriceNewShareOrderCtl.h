#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/ui/TableViewController.h"
#include "quotes/screens/PriceEmailService.h"

// The "新股预约" list of the message centre: message rows grouped by their
// "catalogid", the news and market groups shown one section each in the
// order their kinds first came. Nothing in the application asks for the
// messages: requestData is empty; whoever calls the service's
// getStockPushMsgWithoken gets the reply shown here.
class PriceNewShareOrderCtl : public pf::TableViewController,
                              public PriceEmailServiceDelegate {
public:
  using Rows = std::vector<nlohmann::json>;
  static constexpr const char *kCellIdentifier = "NewShareOrderCtlCell";
  static constexpr float kRowHeight = 40;

  PriceNewShareOrderCtl();

  void viewDidLoad() override;
  void requestData() {}

  // The service's reply: the rows of "news", "market" and "notice" (each
  // when it is a list), in that order, go to emailDataServiceSucResult,
  // which groups them by their own "catalogid".
  void emailDataServiceSuc(bool suc, const nlohmann::json &market,
                           const nlohmann::json &news,
                           const nlohmann::json &notice,
                           const std::string &errorMsg) override;
  // A failure changes nothing. On success the groups are rebuilt from the
  // rows: "catalogid" 1 temporary notices, 2 notices, 3 news, 4 market;
  // other rows are dropped. Then the table reloads.
  void emailDataServiceSucResult(bool suc, const Rows &result,
                                 const std::string &errorMsg);

  // The service, answering to this list.
  const std::shared_ptr<PriceEmailService> &service();
  const Rows &market() const { return market_; }
  const Rows &news() const { return news_; }
  const Rows &tempNotice() const { return tempNotice_; }
  const Rows &notice() const { return notice_; }
  // The groups shown, one section each.
  const std::vector<const Rows *> &dataGroup() const { return dataGroup_; }
  const Rows &dataList() const { return dataList_; }

  int numberOfSectionsInTableView(pf::TableView &table) override;
  int numberOfRowsInSection(pf::TableView &table, int section) override;
  std::shared_ptr<pf::TableViewCell>
  cellForRowAtIndexPath(pf::TableView &table, pf::IndexPath indexPath) override;
  float heightForRowAtIndexPath(pf::TableView & /*table*/,
                                pf::IndexPath /*indexPath*/) override {
    return kRowHeight;
  }
  float heightForHeaderInSection(pf::TableView & /*table*/,
                                 int /*section*/) override {
    return 0;
  }

private:
  const Rows *group(int section) const;

  std::shared_ptr<PriceEmailService> service_;
  Rows market_, news_, tempNotice_, notice_;
  std::vector<const Rows *> dataGroup_;
  Rows dataList_;
};
