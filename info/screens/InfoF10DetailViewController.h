#pragma once

#include <memory>
#include <string>

#include "info/InfoService.h"
#include "info/screens/InfoF10DetailView.h"
#include "platform/ui/ViewController.h"

// One section of a stock's company data, opened from the section buttons:
// the section's text, fetched by its guid like an article.
class InfoF10DetailViewController : public pf::ViewController, public InfoServiceDelegate {
 public:
  static std::shared_ptr<InfoF10DetailViewController> initWithId(const std::string& articleId, const std::string& title,
                                                                 const std::string& time);

  void viewDidLoad() override;
  void addNavigationBar();
  void loadHttpData();
  void infoNoticeDetailSuc(bool success, const Message& errorMsg, const std::vector<InfoDetailBeans>& list) override;
  // Toggles the text between two sizes by the right item's tag; the screen
  // offers no control that calls it.
  void changeFont();
  void doBack();

  const std::string& articleId() const { return articleId_; }
  const std::string& detailTitle() const { return detailTitle_; }
  const std::string& detailTime() const { return detailTime_; }
  int infoType() const { return infoType_; }
  const std::shared_ptr<InfoService>& service() const { return service_; }
  const std::shared_ptr<InfoF10DetailView>& infoDetail() const { return infoDetail_; }

 private:
  std::string articleId_;
  std::string detailTitle_;
  std::string detailTime_;
  int infoType_ = 0;
  std::shared_ptr<InfoService> service_;
  std::shared_ptr<InfoF10DetailView> infoDetail_;
};
