/*
 * Decodes a bundle GIF into animation images and ties the view's visibility to its playing.
 */
#include "chat/screens/GifLoadingView.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"

GifLoadingView::GifLoadingView(const pf::Rect& frame, const std::string& gifName) : pf::ImageView(frame) {
  setBackgroundColor(pf::Color::clear());
  if (auto bytes = pf::files::read(pf::Folders::bundlePath(gifName + ".gif"))) {
    _gifs = pf::Image::decodeGifFrames(*bytes);
  }
  setAnimationImages(_gifs);
  // The duration covers one whole round, so it grows with the frames: 8 frames take 0.24 s.
  setAnimationDuration(0.03 * static_cast<double>(_gifs.size()));
  setAnimationRepeatCount(9999);
}

void GifLoadingView::startAnimating() {
  if (isHidden()) setHidden(false);
  pf::ImageView::startAnimating();
}

void GifLoadingView::stopAnimating() {
  // Stopped before it is hidden; startAnimating goes the other way round.
  pf::ImageView::stopAnimating();
  setHidden(true);
}
