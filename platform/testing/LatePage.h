#pragma once

// A stand-in page whose pictures come later, as a browser engine's do, for
// the tests of the web view and of what drives it. Header-only, so test
// support that has no screens of its own does not link the user interface;
// the tests that include it do.

#include <memory>
#include <utility>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/RecordingWebPage.h"
#include "platform/ui/WebPage.h"

namespace pf::testing {

// It has drawn nothing until told (draws); a test that clears `current`
// has it show the picture of an earlier document until it draws again. It
// records the taps it gets.
struct LatePage : RecordingWebPage {
  bool drawn = false;
  bool current = true;  // its picture is of the document it was given last
  float height = 0;     // the document's, once drawn
  std::vector<Point> taps;
  std::weak_ptr<WebPageHost> host;

  void attach(std::weak_ptr<WebPageHost> h) override {
    host = h;
    RecordingWebPage::attach(std::move(h));
  }
  float contentHeight(float) override { return drawn ? height : 0; }
  bool hasDrawn() const override { return drawn; }
  bool drawsCurrentDocument() const override { return current; }
  bool tap(Point p) override {
    taps.push_back(p);
    return false;
  }
  // Draws the document it was given last, `documentHeight` tall.
  void draws(float documentHeight) {
    drawn = current = true;
    height = documentHeight;
    if (auto h = host.lock()) h->pageNeedsDisplay();
  }
};

}  // namespace pf::testing
