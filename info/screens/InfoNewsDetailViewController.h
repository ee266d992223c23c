#pragma once

#include <memory>
#include <string>

#include "info/InfoService.h"
#include "info/screens/InfoNewsDetailView.h"
#include "platform/ui/ViewController.h"

// The full text of one news item, notice or comment, pushed by the lists
// of the information panel: a back button, the title of the list type and
// a button that switches the body between two font sizes.
class InfoNewsDetailViewController : public pf::ViewController, public InfoServiceDelegate {
 public:
  static constexpr const char* kBackImage = "back_vx.png";
  static constexpr const char* kSmallImage = "textsize_button_s";
  static constexpr const char* kBigImage = "textsize_button_b";

  // The article's id (the list row's guid), headline, time and list type
  // (0 news, 2 notices, 3 comments).
  static std::shared_ptr<InfoNewsDetailViewController> initWithId(const std::string& articleId,
                                                                  const std::string& title, const std::string& time,
                                                                  int infoType);

  // The screen title of a list type; empty for a type without one.
  static std::string titleForType(int infoType);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void addNavigationBar();
  void loadHttpData();
  void doBack();
  void changeFont();
  void infoNoticeDetailSuc(bool success, const Message& errorMsg, const std::vector<InfoDetailBeans>& list) override;

  const std::string& articleId() const { return articleId_; }
  const std::string& detailTitle() const { return detailTitle_; }
  const std::string& detailTime() const { return detailTime_; }
  int infoType() const { return infoType_; }
  const std::shared_ptr<InfoService>& service() const { return service_; }
  const std::shared_ptr<InfoNewsDetailView>& infoDetail() const { return infoDetail_; }

 private:
  std::string articleId_;
  std::string detailTitle_;
  std::string detailTime_;
  int infoType_ = 0;
  std::shared_ptr<InfoService> service_;
  std::shared_ptr<InfoNewsDetailView> infoDetail_;
};
