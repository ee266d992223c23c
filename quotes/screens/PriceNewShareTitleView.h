#pragma once

#include <memory>
#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/View.h"
#include "quotes/data/HQListBeans.h"

// Told when the new-share detail's favourites button is pressed.
class PriceNewShareTitleView_Delegate {
 public:
  virtual ~PriceNewShareTitleView_Delegate() = default;
  // The issue and whether it is now wanted among the favourites.
  virtual void addOptionalWithPriceData(const std::shared_ptr<_NewShareDate_info_>& /*shareInfo*/, bool /*isAdd*/) {}
};

// The drawn detail of one share issue: subscription code and issue price
// over a two-column table of seven rows (date, price-earnings ratio, issue
// volumes, funds raised, subscription unit, personal limit), with a capsule
// button that adds the share to the favourites or removes it.
class PriceNewShareTitleView : public pf::View {
 public:
  static constexpr const char* kAddTitle = "+添加自选";
  static constexpr const char* kRemoveTitle = "-删除自选";
  static constexpr const char* kNoValue = "--";
  static constexpr float kButtonWidth = 80;
  static constexpr float kButtonHeight = 30;

  explicit PriceNewShareTitleView(const pf::Rect& frame = {}) : pf::View(frame) {}

  // Keeps the issue and the delegate (held weakly); the button starts as
  // the stock pool's favourite mark of the share says.
  static std::shared_ptr<PriceNewShareTitleView> initWithFrame(const pf::Rect& frame,
                                                               std::shared_ptr<_NewShareDate_info_> shareInfo,
                                                               std::weak_ptr<PriceNewShareTitleView_Delegate> delegate);

  // Row height (a ninth of the height with 10 more points), width, font;
  // redraws.
  void updateTitleView();
  void receiveDataSourceWithShareInfo(std::shared_ptr<_NewShareDate_info_> shareInfo);
  void doAddChoose() {}

  // The capsule button in the view's co-ordinates.
  pf::Rect buttonRect() const;

  void drawRect(pf::GraphicsContext& ctx, const pf::Rect& dirty) override;
  // A touch in the button flips the favourite flag and tells the delegate.
  void touchesBegan(const pf::TouchSet& touches, const pf::Event& event) override;

  const std::string& butTitle() const { return butTitle_; }
  bool isAdd() const { return isAdd_; }
  float cellHeight() const { return cellHeight_; }
  float cellWidth() const { return cellWidth_; }
  const pf::Size& code_size() const { return code_size_; }
  const pf::Size& price_size() const { return price_size_; }
  const std::shared_ptr<_NewShareDate_info_>& shareInfo() const { return shareInfo_; }
  void setShareInfo(std::shared_ptr<_NewShareDate_info_> shareInfo) { shareInfo_ = std::move(shareInfo); }
  std::shared_ptr<PriceNewShareTitleView_Delegate> NewShareTitleView_Delegate() const { return delegate_.lock(); }
  void setNewShareTitleView_Delegate(std::weak_ptr<PriceNewShareTitleView_Delegate> delegate) {
    delegate_ = std::move(delegate);
  }

 private:
  void drawTable(pf::GraphicsContext& ctx);
  void drawDate(pf::GraphicsContext& ctx);
  void drawByData(pf::GraphicsContext& ctx);
  // The top of the text of table row k (2 to 8) for a text of height h.
  float rowTextY(int k, float h) const;

  std::string butTitle_ = kAddTitle;
  bool isAdd_ = false;
  pf::Size code_size_;
  pf::Size price_size_;
  pf::Font textFont_ = pf::Font::systemFont(15);
  float cellHeight_ = 0;
  float cellWidth_ = 0;
  std::shared_ptr<_NewShareDate_info_> shareInfo_;
  std::weak_ptr<PriceNewShareTitleView_Delegate> delegate_;
};
