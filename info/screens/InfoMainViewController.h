#pragma once

#include <memory>
#include <string>
#include <vector>

#include "info/screens/HQInfoDelegate.h"
#include "info/screens/InfoListViewController.h"
#include "info/screens/InfoTablePageController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"
#include "quotes/data/_HQ_stock_info.h"

// The information tabs under the stock detail: a bar of one title (an
// index) or six (news, notices, comments, company, finance, holders),
// and under it one page at a time. A tab switches when the finger lands,
// with a 0.3 s cross-dissolve; the height of the page shown goes up to
// the embedding screen so it can grow its scroll area.
class InfoMainViewController : public pf::ViewController, public HQInfoDelegate {
 public:
  static constexpr float kRowHeight = 35;
  static constexpr float kStartHeight = 110;
  static constexpr double kSwitchSeconds = 0.3;
  static constexpr const char* kSelectedColor = "#2da1e8";
  static constexpr const char* kTitleColor = "#9FCEEB";

  // Stores the titles and the stock; call before the view loads.
  void initDataAndArray(std::vector<std::string> titles, std::shared_ptr<_HQ_stock_info> stockInfo);

  void viewDidLoad() override;
  void initUI();
  void addToolBar();
  void btnChangeCtl(pf::Button& button);
  void changeCtl(const std::shared_ptr<pf::ViewController>& page);
  void returnInfoViewHeight(float height) override;
  // The stock detail's refresh: the news, notice or comment page on show
  // asks again when it has no list; the company, finance or shareholder
  // page on show when its reply failed.
  void reloadEmptyPage();

  std::shared_ptr<HQInfoDelegate> infoDelegate() const { return infoDelegate_.lock(); }
  void setInfoDelegate(std::weak_ptr<HQInfoDelegate> delegate) { infoDelegate_ = std::move(delegate); }

  const std::vector<std::string>& butSegArray() const { return butSegArray_; }
  const std::shared_ptr<_HQ_stock_info>& stockInfo() const { return stockInfo_; }
  const std::shared_ptr<InfoNewsViewController>& infoNewsCtl() const { return infoNewsCtl_; }
  const std::shared_ptr<InfoNoticeViewController>& infoNoticeCtl() const { return infoNoticeCtl_; }
  const std::shared_ptr<InfoCommentViewController>& infoCommentCtl() const { return infoCommentCtl_; }
  const std::shared_ptr<InfoCompanyIntroductionController>& companyInCtl() const { return companyInCtl_; }
  const std::shared_ptr<InfoFinanceController>& financeCtl() const { return financeCtl_; }
  const std::shared_ptr<StockHolderViewController>& stockHolderCtl() const { return stockHolderCtl_; }
  const std::shared_ptr<pf::View>& titleView() const { return titleView_; }
  // The page container (the panel's `view` field).
  const std::shared_ptr<pf::View>& containerView() const { return container_; }
  const std::shared_ptr<pf::ViewController>& currentCtl() const { return currentCtl_; }
  // Never set; the embedding screen reads it and finds no view.
  std::shared_ptr<pf::View> segmentView() const { return nullptr; }
  std::vector<std::shared_ptr<pf::Button>> buttons() const;

 private:
  float barHeight() const { return butSegArray_.size() == 1 ? kRowHeight : 2 * kRowHeight; }
  void styleButton(pf::Button& button, bool selected) const;

  std::vector<std::string> butSegArray_;
  std::shared_ptr<_HQ_stock_info> stockInfo_;
  std::shared_ptr<InfoNewsViewController> infoNewsCtl_;
  std::shared_ptr<InfoNoticeViewController> infoNoticeCtl_;
  std::shared_ptr<InfoCommentViewController> infoCommentCtl_;
  std::shared_ptr<InfoCompanyIntroductionController> companyInCtl_;
  std::shared_ptr<InfoFinanceController> financeCtl_;
  std::shared_ptr<StockHolderViewController> stockHolderCtl_;
  std::shared_ptr<pf::View> titleView_;
  std::shared_ptr<pf::View> container_;
  std::shared_ptr<pf::ViewController> currentCtl_;
  // While a switch runs, the page asked for last; it follows when the
  // running switch ends.
  bool switching_ = false;
  std::shared_ptr<pf::ViewController> pendingCtl_;
  std::weak_ptr<HQInfoDelegate> infoDelegate_;
};
