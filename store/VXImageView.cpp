/*
 * Shows a remote picture, set at once when the image store has it or later through the delegate
 * call.
 */
#include "store/VXImageView.h"

#include "platform/foundation/Log.h"
#include "store/RemoteImageStore.h"

void VXImageView::loadUrl(const std::optional<std::string>& url) {
  if (!url) return;
  // The store holds this weakly, so a pending request does not keep the view alive.
  auto me = std::dynamic_pointer_cast<VXImageView>(self());
  if (auto image = RemoteImageStore::share()->getImageFromUrl(*url, me)) setImage(image);
}

void VXImageView::loadSuccessWithImg(const pf::ImagePtr& image, const std::string&) { setImage(image); }

void VXImageView::loadFailWithErr(const std::string&, const std::string& key) {
  pf::log("error:loading remote image(" + key + ") fail!!");
}
