#pragma once

#include "platform/ui/RecordingWebPage.h"

// The gallery's web page: the platform's recording page that also shows
// what a person would see of the viewer's documents, so the snapshots can
// be read: text and HTML bytes decoded in their charset with the tags
// left out, and pictures opened by file URL; other documents keep the
// recording page's note of their address.
class GalleryWebPage : public pf::RecordingWebPage {
 public:
  void render(pf::GraphicsContext& ctx, const pf::Rect& bounds) override;
};
