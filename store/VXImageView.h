#pragma once

#include <optional>
#include <string>

#include "platform/ui/ImageView.h"
#include "store/RemoteImgDelegate.h"

// An image view that shows a picture by URL through the remote image store.
class VXImageView : public pf::ImageView, public RemoteImgDelegate {
 public:
  using pf::ImageView::ImageView;

  // Nothing for no URL; a picture the store has shows at once, else when
  // it arrives. A failure leaves the view as it was.
  void loadUrl(const std::optional<std::string>& url);
  void loadSuccessWithImg(const pf::ImagePtr& image, const std::string& key) override;
  void loadFailWithErr(const std::string& error, const std::string& key) override;
};
