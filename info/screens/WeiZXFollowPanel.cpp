/*
 * Builds the panel's labels and its code picture once, in the constructor, with positions reckoned
 * from the frame it is given. The two panel classes differ only in the texts and the picture name
 * they pass on. Nothing here lays the children out again, so the frame should have its final size
 * from the start.
 */
#include "info/screens/WeiZXFollowPanel.h"

#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "platform/ui/ImageView.h"

WeiZXFollowPanel::WeiZXFollowPanel(const pf::Rect& frame, const Texts& texts) : pf::View(frame) { initUI(texts); }

void WeiZXFollowPanel::initUI(const Texts& texts) {
  const float pw = bounds().size.width;
  const float ph = bounds().size.height;
  account_ = std::make_shared<pf::Label>(pf::Rect{5, 15, pw * 7 / 8, 20});
  account_->setTextColor(pf::Color::rgb255(53, 142, 232));
  account_->setText(texts.account);
  addSubview(account_);

  auto slogan = std::make_shared<pf::Label>(pf::Rect{5, 45, pw * 7 / 8, 20});
  slogan->setFont(pf::Font::systemFont(13));
  slogan->setText(texts.slogan);
  addSubview(slogan);

  auto code = std::make_shared<pf::ImageView>(ImageHelper::localImage(texts.image));
  // Centres the code: in a panel of 240 by 300 it is 210 by 150 at (15, 75). The aspect fit keeps
  // it undistorted.
  code->setFrame({(pw - pw * 7 / 8) / 2, (ph - ph / 2) / 2, pw * 7 / 8, ph / 2});
  code->setContentMode(pf::ContentMode::ScaleAspectFit);
  addSubview(code);

  caption_ = std::make_shared<pf::Label>(pf::Rect{25, ph - 40, pw * 7 / 8, 20});
  caption_->setFont(pf::Font::systemFont(13));
  caption_->setText(texts.caption);
  addSubview(caption_);
}

ShowDIngYueUIView::ShowDIngYueUIView(const pf::Rect& frame)
    : WeiZXFollowPanel(frame, {"澄川证券订阅号", "关注澄川微信，获取最新股市资讯！", "sub_wenxin.png",
                               "扫描二维码，关注澄川证券订阅号"}) {}

ShowFocusServiceUIView::ShowFocusServiceUIView(const pf::Rect& frame)
    : WeiZXFollowPanel(frame, {"澄川证券服务号", "账户绑定、查询、快速行情资讯、研报", "service_weixin.png",
                               "扫描二维码，关注澄川证券服务号"}) {}
