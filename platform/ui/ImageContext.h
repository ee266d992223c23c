#pragma once

#include <memory>

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"

namespace pf {

// An offscreen bitmap to draw into, `size` points at `scale` pixels per
// point (0: the main screen's scale), transparent at the start unless
// opaque (then black). image() gives what has been drawn so far.
// Creating one makes it the current context until it is destroyed.
class ImageContext final : public GraphicsContext {
 public:
  ImageContext(Size size, bool opaque = false, float scale = 0);
  ~ImageContext() override;

  Size size() const { return size_; }
  float scale() const { return scale_; }
  // Null when the size is empty.
  ImagePtr image() const;
  // The same without copying the pixels; the context is spent afterwards
  // (further drawing goes nowhere).
  ImagePtr takeImage();

 protected:
  void emit(DrawOp&& op) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Size size_;
  float scale_;
};

}  // namespace pf
