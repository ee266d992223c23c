#pragma once

#include <memory>
#include <string>
#include <vector>

#include "info/InfoService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

// Told which section the user chose (kept for the screen; not called).
class InfoF10MainView_Delegate {
 public:
  virtual ~InfoF10MainView_Delegate() = default;
  virtual void doSwitchViewController(int index, const std::string& title) = 0;
};

// The eight section buttons of a stock's company data, three to a row.
// The sections' guids come from the index request sent when the view is
// made; a button touched before they came shows a short "暂无数据" notice
// rising from the bottom.
class InfoF10MainView : public pf::View, public InfoServiceDelegate {
 public:
  static constexpr const char* kNoData = "暂无数据";
  static constexpr double kRiseSeconds = 0.3;
  static constexpr double kNoticeSeconds = 0.5;
  static constexpr float kRise = 100;

  static const std::vector<std::string>& sectionTitles();

  static std::shared_ptr<InfoF10MainView> initWithFrame(const pf::Rect& frame,
                                                        std::weak_ptr<InfoF10MainView_Delegate> delegate,
                                                        const std::string& stockCode);
  explicit InfoF10MainView(const pf::Rect& frame) : pf::View(frame) {}

  void loadHttpData();
  void infoF10IndexListSuc(bool success, const Message& errorMsg,
                           const std::optional<std::vector<InfoF10IndexBeans>>& list) override;
  void initUI();
  void showInfo(pf::Button& button);
  std::shared_ptr<pf::ViewController> viewController() const;
  void promatLable();

  bool isShowLab() const { return isShowLab_; }
  const std::shared_ptr<InfoService>& service() const { return service_; }
  const std::vector<InfoF10IndexBeans>& F10IndexArray() const { return index_; }
  const std::string& stockCode() const { return stockCode_; }
  const std::shared_ptr<pf::Label>& noDataLab() const { return noDataLab_; }
  std::vector<std::shared_ptr<pf::Button>> buttons() const;

 private:
  bool isShowLab_ = true;
  std::shared_ptr<InfoService> service_;
  std::weak_ptr<InfoF10MainView_Delegate> delegate_;
  std::vector<InfoF10IndexBeans> index_;
  std::string stockCode_;
  std::shared_ptr<pf::Label> noDataLab_;
};
