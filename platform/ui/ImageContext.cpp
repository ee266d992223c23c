#include "platform/ui/ImageContext.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/CairoRenderer.h"
#include "platform/ui/Screen.h"

namespace pf {

struct ImageContext::Impl {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // the surface draws into these
  detail::SurfacePtr surface;
  detail::CairoPtr cr;
  std::unique_ptr<detail::CairoRenderer> renderer;
  std::unique_ptr<ScopedCurrentContext> current;
};

ImageContext::ImageContext(Size size, bool opaque, float scale) : impl_(std::make_unique<Impl>()) {
  if (!(scale > 0) || !std::isfinite(scale)) scale = Screen::scale();
  scale_ = std::clamp(scale, 0.01f, 16.0f);
  size_ = Size{std::isfinite(size.width) ? std::max(0.0f, size.width) : 0.0f,
               std::isfinite(size.height) ? std::max(0.0f, size.height) : 0.0f};
  double w = std::ceil(static_cast<double>(size_.width) * scale_ - 1e-3);
  double h = std::ceil(static_cast<double>(size_.height) * scale_ - 1e-3);
  if (w * h > static_cast<double>(Image::kMaxPixels) || w > 32767 || h > 32767) w = h = 0;
  impl_->width = static_cast<int>(w);
  impl_->height = static_cast<int>(h);
  int w1 = std::max(1, impl_->width), h1 = std::max(1, impl_->height);
  impl_->pixels.assign(static_cast<size_t>(w1) * static_cast<size_t>(h1), 0);
  impl_->surface.reset(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(impl_->pixels.data()),
                                                           CAIRO_FORMAT_ARGB32, w1, h1, w1 * 4));
  impl_->cr.reset(cairo_create(impl_->surface.get()));
  if (opaque) {
    cairo_set_source_rgb(impl_->cr.get(), 0, 0, 0);
    cairo_paint(impl_->cr.get());
  }
  impl_->renderer = std::make_unique<detail::CairoRenderer>(impl_->cr.get());
  setBaseCTM(AffineTransform::scale(scale_, scale_));
  impl_->current = std::make_unique<ScopedCurrentContext>(*this);
}

ImageContext::~ImageContext() = default;

void ImageContext::emit(DrawOp&& op) {
  if (impl_->width == 0 || impl_->height == 0) return;
  impl_->renderer->render(op);
}

ImagePtr ImageContext::image() const {
  if (impl_->width == 0 || impl_->height == 0) return nullptr;
  cairo_surface_flush(impl_->surface.get());
  return Image::fromPixels(impl_->width, impl_->height, impl_->pixels, scale_);
}

ImagePtr ImageContext::takeImage() {
  if (impl_->width == 0 || impl_->height == 0) return nullptr;
  impl_->renderer->finish();
  cairo_surface_flush(impl_->surface.get());
  impl_->renderer.reset();
  impl_->cr.reset();
  impl_->surface.reset();
  int w = impl_->width, h = impl_->height;
  impl_->width = impl_->height = 0;  // spent: emit() draws nothing more
  return Image::fromPixels(w, h, std::move(impl_->pixels), scale_);
}

}  // namespace pf
