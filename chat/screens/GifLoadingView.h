#pragma once

#include <string>
#include <vector>

#include "platform/ui/ImageView.h"

// An image view that plays the frames of a bundle GIF, 0.03 s a frame,
// 9999 times over.
class GifLoadingView : public pf::ImageView {
 public:
  // The bundle resource "<gifName>.gif"; a missing or undecodable file
  // leaves the view without frames.
  GifLoadingView(const pf::Rect& frame, const std::string& gifName);

  const std::vector<pf::ImagePtr>& gifs() const { return _gifs; }

  // Shows the view, then plays.
  void startAnimating();
  // Stops, then hides the view.
  void stopAnimating();

 private:
  std::vector<pf::ImagePtr> _gifs;
};
