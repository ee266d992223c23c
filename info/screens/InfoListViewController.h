#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Classes/AppEgine/Core/Other/RetryBackoff.h"
#include "info/InfoService.h"
#include "info/screens/HQInfoDelegate.h"
#include "info/screens/InfoNewsAndNoticeView.h"
#include "platform/ui/ViewController.h"

// What the news, notice and comment pages of the information panel share:
// the page's own information service, one request when the view loads,
// the list view, and the height of its rows reported to the panel. A page
// shown again without a list (left while loading, or after a failure) asks
// again; so does a page whose list failed while it is shown, by itself
// after a wait that grows with each failure in a row (kRetryFirstSeconds
// doubling up to kRetryLongestSeconds), and when the stock detail's
// refresh button asks (askAgainIfEmpty).
class InfoListViewController : public pf::ViewController,
                               public InfoServiceDelegate,
                               public InfoNewsAndNoticeView_Delegate {
 public:
  static constexpr int kStartHeight = 110;
  static constexpr int kPageSize = 20;
  static constexpr double kRetryFirstSeconds = 5;
  static constexpr double kRetryLongestSeconds = 60;

  // The list type the view and the article screen get: 0 news, 2
  // notices, 3 comments.
  int infoType() const { return infoType_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void loadSubView();
  void loadHttpData();
  // A page without a list and no request under way (it failed, or was left
  // while loading) shows its loading prompt and asks again.
  void askAgainIfEmpty();
  // Whether the page will ask again by itself after a failed list.
  bool isRetryScheduled() const { return retry_.isScheduled(); }

  void returnInfoViewHeight(float height) override;

  const std::shared_ptr<InfoService>& service() const { return service_; }
  const std::string& stockCode() const { return stockCode_; }
  const std::string& stockMarket() const { return stockMarket_; }
  const std::string& stockName() const { return stockName_; }
  const std::vector<InfoNewsBeans>& dataList() const { return dataList_; }
  int currentHeight() const { return currentHeight_; }
  std::shared_ptr<HQInfoDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<HQInfoDelegate> delegate) { delegate_ = std::move(delegate); }
  // The list view (`infoNews` on the news page, `infoNotice` on the others).
  const std::shared_ptr<InfoNewsAndNoticeView>& listView() const { return listView_; }

 protected:
  explicit InfoListViewController(int infoType) : infoType_(infoType) {}
  template <class Page>
  static std::shared_ptr<Page> make(const std::string& code, const std::string& market, const std::string& name) {
    auto page = std::make_shared<Page>();
    page->setUp(code, market, name);
    return page;
  }
  // Sends the page's list request.
  virtual void request(int page, int pageSize) = 0;
  void sendRequest(int page, int pageSize);
  // A request was sent and has not answered (nor been cancelled).
  bool isWaiting() const { return waiting_; }
  // Shows a list reply: the rows, "暂无数据" for a reply without any, or the
  // failure text (the service also fails a reply of nothing but unreadable
  // rows).
  void showReply(bool success, const NewsList& reply);
  // How many of a reply's rows the page shows.
  virtual size_t shownRows() const { return SIZE_MAX; }

 private:
  void setUp(const std::string& code, const std::string& market, const std::string& name);

  int infoType_;
  std::shared_ptr<InfoService> service_;
  std::string stockCode_;
  std::string stockMarket_;
  std::string stockName_;
  std::vector<InfoNewsBeans> dataList_;
  std::shared_ptr<InfoNewsAndNoticeView> listView_;
  int currentHeight_ = kStartHeight;
  std::weak_ptr<HQInfoDelegate> delegate_;
  // A request was sent and has not answered (nor been cancelled).
  bool waiting_ = false;
  RetryBackoff retry_{kRetryFirstSeconds, kRetryLongestSeconds};
};

// The stock's news; the only page that loads more, 20 items at a time. While
// more is asked the button says it is loading; a failed request says so on
// the button, which asks for the same page size again.
class InfoNewsViewController : public InfoListViewController {
 public:
  static std::shared_ptr<InfoNewsViewController> initWithstockCode(const std::string& code, const std::string& market,
                                                                   const std::string& name) {
    return make<InfoNewsViewController>(code, market, name);
  }
  InfoNewsViewController() : InfoListViewController(0) {}

  // Asks page 1 again with 20 more items than shown.
  void doLoadMoreData() override;
  void infoNewsInfoListSuc(bool success, const Message& errorMsg, const NewsList& list) override;
  void viewWillDisappear(bool animated) override;
  // The page size of the rows shown.
  int rows() const { return rows_; }

 protected:
  void request(int page, int pageSize) override;
  size_t shownRows() const override { return static_cast<size_t>(rows_); }

 private:
  int rows_ = kPageSize;
  // The page size a request for more asked, while it is under way.
  int askedRows_ = 0;
};

class InfoNoticeViewController : public InfoListViewController {
 public:
  static std::shared_ptr<InfoNoticeViewController> initWithstockCode(const std::string& code, const std::string& market,
                                                                     const std::string& name) {
    return make<InfoNoticeViewController>(code, market, name);
  }
  InfoNoticeViewController() : InfoListViewController(2) {}
  void infoNoticeInfoListSuc(bool success, const Message& errorMsg, const NewsList& list) override;

 protected:
  void request(int page, int pageSize) override;
};

class InfoCommentViewController : public InfoListViewController {
 public:
  static std::shared_ptr<InfoCommentViewController> initWithstockCode(const std::string& code,
                                                                      const std::string& market,
                                                                      const std::string& name) {
    return make<InfoCommentViewController>(code, market, name);
  }
  InfoCommentViewController() : InfoListViewController(3) {}
  void infoCommentInfoListSuc(bool success, const Message& errorMsg, const NewsList& list) override;

 protected:
  void request(int page, int pageSize) override;
};
