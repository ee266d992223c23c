#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "VXLib/NETWORK/HttpServiceDataBackDelegate.h"
#include "info/InfoServiceDelegate.h"

// The client of the information servlet: the news, notice and comment lists
// of a stock, the text of one article, the company profile, the latest
// financial summary and the top shareholders. Each screen that shows such
// data owns one service with itself as the delegate.
//
// A request goes to the shared request queue as a GET of the servlet address
// with every parameter in the query, under a fixed request name; the reply
// comes back on the main thread, its rows are converted and the delegate's
// callback for that name is called. The delegate is held weakly: a reply
// that finds it gone is dropped. Call everything on the main thread.
class InfoService : public HttpServiceDataBackDelegate, public std::enable_shared_from_this<InfoService> {
  struct Passkey {};

 public:
  // The servlet's address; the host table sends it to a local server for
  // tests and the demo.
  static constexpr const char* kInfoServer = "http://info.juyue-sec.example/servlet/json?";
  // The message of every request that got no usable reply.
  static constexpr const char* kNetworkFailure = "网络不给力,请检查手机的网络连接";

  static constexpr const char* kNewsList = "info_news_list";
  static constexpr const char* kNoticeList = "info_notice_list";
  static constexpr const char* kCommentList = "info_comment_list";
  static constexpr const char* kNoticeDetail = "info_notice_detail";
  static constexpr const char* kCompanyAbout = "info_company_about";
  static constexpr const char* kFinancialData = "info_financial_data";
  static constexpr const char* kHolderState = "info_holder_state";
  static constexpr const char* kF10Index = "info_f10_index";

  static std::shared_ptr<InfoService> initWithDelegate(std::weak_ptr<InfoServiceDelegate> delegate);
  InfoService(Passkey, std::weak_ptr<InfoServiceDelegate> delegate);

  // The lists of one stock: the bare code (without the market), the name
  // as shown, the page (from 1) and the page size.
  void getNewsInfoListWithCode(const std::string& code, const std::string& stockName, int32_t page, int32_t pageSize);
  void getNoticeInfoListWithCode(const std::string& code, const std::string& stockName, int32_t page, int32_t pageSize);
  void getCommentInfoListWithCode(const std::string& code, const std::string& stockName, int32_t page,
                                  int32_t pageSize);
  // The text of the article a list row names in its guid. An article
  // request of this service still pending is cancelled first, so the latest
  // one wins.
  void getInfoDetailBytitleId(const std::string& titleId);
  void getCompanyAboutByStocCode(const std::string& code);
  void getFinancialDataByStocCode(const std::string& code);
  void getHolderStateByStocCode(const std::string& code);
  // The index of the stock's company data: each section's title and the
  // guid that getInfoDetailBytitleId opens (function 1002010).
  void getF10DetailWithCode(const std::string& code);

  // Drops every pending request of this service; none of them calls back.
  void cancelAll();

  void httpServiceDataDidBack(const nlohmann::json& data, const std::string& name,
                              const nlohmann::json& userInfo) override;

  std::shared_ptr<InfoServiceDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<InfoServiceDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::string& infoServer() const { return infoServer_; }
  void setInfoServer(std::string infoServer) { infoServer_ = std::move(infoServer); }

 private:
  void getInfoList(const char* type, const char* name, const std::string& code, const std::string& stockName,
                   int32_t page, int32_t pageSize);
  void send(const std::string& query, const char* name);

  std::string infoServer_;
  std::weak_ptr<InfoServiceDelegate> delegate_;
};
