#pragma once

#include <memory>
#include <string>
#include <vector>

#include "info/InfoService.h"
#include "info/screens/HQInfoDelegate.h"
#include "info/screens/InfoTablePageView.h"
#include "platform/ui/ViewController.h"

// What the company, finance and shareholder pages of the information
// panel share: the page's own information service, a new page view and a
// new request every time the page is shown (the new view replaces the
// one before), and the height of what the page shows, which the panel
// reads when it switches to the page and which a reply reports while the
// page is on show, so the stock detail scrolls to the table's end. A page
// whose reply failed says "加载失败" and asks again when shown again or when
// the stock detail's refresh button asks (askAgainIfFailed).
class InfoTablePageController : public pf::ViewController, public HQInfoDelegate, public InfoServiceDelegate {
 public:
  static constexpr float kStartHeight = 110;

  ~InfoTablePageController() override;

  void viewWillAppear(bool animated) override;
  void loadSubView();
  void httpLoadData();
  // A page on show whose last reply failed starts over: a new page view
  // in loading and a new request.
  void askAgainIfFailed();
  bool hasFailed() const { return failed_; }
  void returnInfoViewHeight(float height) override;

  float _currentHeight() const { return currentHeight_; }
  const std::string& _stkCode() const { return stkCode_; }
  const std::shared_ptr<InfoService>& _service() const { return service_; }
  std::shared_ptr<HQInfoDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<HQInfoDelegate> delegate) { delegate_ = std::move(delegate); }

 protected:
  InfoTablePageController() = default;
  template <class Page>
  static std::shared_ptr<Page> make(const std::string& code) {
    auto page = std::make_shared<Page>();
    page->stkCode_ = code;
    page->service_ = InfoService::initWithDelegate(std::dynamic_pointer_cast<InfoServiceDelegate>(page));
    return page;
  }
  virtual std::shared_ptr<InfoTablePageView> makePageView(const pf::Rect& frame) = 0;
  virtual void request(InfoService& service, const std::string& code) = 0;
  std::shared_ptr<InfoTablePageView> pageView() const { return pageView_; }
  // After a reply: the page takes the height of what it now shows.
  void fitPageToReply();
  // Every reply passes here first.
  void tookReply(bool success) { failed_ = !success; }

 private:
  std::string stkCode_;
  std::shared_ptr<InfoService> service_;
  float currentHeight_ = kStartHeight;
  std::weak_ptr<HQInfoDelegate> delegate_;
  std::shared_ptr<InfoTablePageView> pageView_;
  bool failed_ = false;
};

class InfoCompanyIntroductionController : public InfoTablePageController {
 public:
  static std::shared_ptr<InfoCompanyIntroductionController> initWithStkCode(const std::string& code) {
    return make<InfoCompanyIntroductionController>(code);
  }
  void infoCompanyIntroductionListSuc(bool success, const Message& errorMsg,
                                      const std::vector<InfoCompantAboutBeans>& list) override;
  std::shared_ptr<InfoCompanyIntroductionView> _companyView() const {
    return std::static_pointer_cast<InfoCompanyIntroductionView>(pageView());
  }

 protected:
  std::shared_ptr<InfoTablePageView> makePageView(const pf::Rect& frame) override {
    return std::make_shared<InfoCompanyIntroductionView>(frame);
  }
  void request(InfoService& service, const std::string& code) override { service.getCompanyAboutByStocCode(code); }
};

class InfoFinanceController : public InfoTablePageController {
 public:
  static std::shared_ptr<InfoFinanceController> initWithStkCode(const std::string& code) {
    return make<InfoFinanceController>(code);
  }
  void infoFinancialDataSuc(bool success, const std::vector<InfoFinancialDataBeans>& data, const Message& msg) override;
  std::shared_ptr<InfoFinanceView> _financeView() const {
    return std::static_pointer_cast<InfoFinanceView>(pageView());
  }

 protected:
  std::shared_ptr<InfoTablePageView> makePageView(const pf::Rect& frame) override {
    return std::make_shared<InfoFinanceView>(frame);
  }
  void request(InfoService& service, const std::string& code) override { service.getFinancialDataByStocCode(code); }
};

class StockHolderViewController : public InfoTablePageController {
 public:
  static std::shared_ptr<StockHolderViewController> initWithStkCode(const std::string& code) {
    return make<StockHolderViewController>(code);
  }
  void infoHolderStateSuc(bool success, const std::vector<InfoHolderStateBeans>& data, const Message& msg) override;
  std::shared_ptr<StockHolderView> _stockHolderView() const {
    return std::static_pointer_cast<StockHolderView>(pageView());
  }

 protected:
  std::shared_ptr<InfoTablePageView> makePageView(const pf::Rect& frame) override {
    return std::make_shared<StockHolderView>(frame);
  }
  void request(InfoService& service, const std::string& code) override { service.getHolderStateByStocCode(code); }
};
