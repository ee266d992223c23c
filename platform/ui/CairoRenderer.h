#pragma once

// Internal to the platform's drawing layer: paints drawing operations into a
// cairo context whose device space is the operations' device space.

#include <cairo.h>

#include <memory>
#include <vector>

#include "platform/ui/DrawOp.h"
#include "platform/ui/Image.h"

namespace pf::detail {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

struct CairoDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using CairoPtr = std::unique_ptr<cairo_t, CairoDeleter>;

// A cairo surface reading the image's pixels in place (they are immutable).
SurfacePtr surfaceFor(const Image& image);

class CairoRenderer {
 public:
  explicit CairoRenderer(cairo_t* cr) : cr_(cr) {}
  void render(const DrawOp& op);
  // Closes layers left open.
  void finish();

 private:
  bool applyClip(const ClipNode* node);
  void appendPath(const Path& path);
  bool setSource(const Color& color, float alpha, const AffineTransform& ctm);
  bool setStroke(const DrawOp& op);

  cairo_t* cr_;
  std::vector<float> layers_;  // alphas of the open transparency layers
};

}  // namespace pf::detail
