#pragma once

#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// A panel that shows the QR code of one of the firm's accounts on the
// messaging platform: the account's name, a slogan, the code and a
// caption. Its content is fixed when it is made.
class WeiZXFollowPanel : public pf::View {
 public:
  struct Texts {
    const char* account;
    const char* slogan;
    const char* image;
    const char* caption;
  };

  WeiZXFollowPanel(const pf::Rect& frame, const Texts& texts);

  const std::shared_ptr<pf::Label>& accountLabel() const { return account_; }
  const std::shared_ptr<pf::Label>& captionLabel() const { return caption_; }

 private:
  void initUI(const Texts& texts);

  std::shared_ptr<pf::Label> account_;
  std::shared_ptr<pf::Label> caption_;
};

// The subscription account's panel.
class ShowDIngYueUIView : public WeiZXFollowPanel {
 public:
  explicit ShowDIngYueUIView(const pf::Rect& frame);
};

// The service account's panel.
class ShowFocusServiceUIView : public WeiZXFollowPanel {
 public:
  explicit ShowFocusServiceUIView(const pf::Rect& frame);
};
