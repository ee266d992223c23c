#include "platform/ui/ImageContext.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>

#include <sys/mman.h>
#include <unistd.h>

#include "platform/ui/CairoRenderer.h"
#include "platform/ui/Screen.h"

namespace pf {

namespace {

// Large pixel buffers: those of images taken from a context are kept for
// the next context once the image goes. A window's frames are drawn one
// after another at one size, and memory drawn into before costs far less
// than memory the system hands out afresh, every page of which is faulted
// in and cleared: milliseconds a frame.
//
// Their pages are also left out of the processes this one starts (the
// browser engine's helpers, which replace themselves with their own
// program at once). Otherwise each start leaves every page shared until it
// is next written, and the next frame faults on all of them: tens of
// milliseconds while the engine starts its processes.
class SpareBuffers {
 public:
  static constexpr size_t kSmallest = 256 * 1024;  // pixels: 1 MiB

  // A buffer for `n` pixels (n >= kSmallest), its contents unspecified.
  std::vector<uint32_t> take(size_t n) {
    {
      std::lock_guard lock(mutex_);
      for (auto it = spares_.begin(); it != spares_.end(); ++it) {
        if (it->capacity() >= n && it->capacity() <= n + n / 4) {
          std::vector<uint32_t> buffer = std::move(*it);
          spares_.erase(it);
          return buffer;
        }
      }
    }
    std::vector<uint32_t> buffer;
    buffer.reserve(n);
    shareWithChildren(buffer, false);
    return buffer;
  }
  void give(std::vector<uint32_t>&& buffer) {
    if (buffer.capacity() < kSmallest) return;
    std::vector<uint32_t> dropped;
    {
      std::lock_guard lock(mutex_);
      spares_.push_back(std::move(buffer));
      if (spares_.size() <= kKept) return;
      dropped = std::move(spares_.front());
      spares_.pop_front();
    }
    shareWithChildren(dropped, true);  // the heap may hand its pages to anything now
  }

 private:
  static constexpr size_t kKept = 2;

  // The whole pages within the buffer.
  static void shareWithChildren(std::vector<uint32_t>& buffer, bool share) {
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<uintptr_t>(buffer.data());
    const uintptr_t first = (start + page - 1) & ~(page - 1);
    const uintptr_t end = (start + buffer.capacity() * sizeof(uint32_t)) & ~(page - 1);
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, share ? MADV_DOFORK : MADV_DONTFORK);
  }

  std::mutex mutex_;
  std::deque<std::vector<uint32_t>> spares_;
};

SpareBuffers& spares() {
  static auto* buffers = new SpareBuffers;  // images may outlive static destruction
  return *buffers;
}

}  // namespace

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
  const size_t count = static_cast<size_t>(w1) * static_cast<size_t>(h1);
  if (count >= SpareBuffers::kSmallest) impl_->pixels = spares().take(count);
  impl_->pixels.assign(count, 0);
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
  // A text wholly off the image is not laid out at all: a view far taller
  // than the screen (a long chat message) paints only its visible lines.
  // The margin of the text's height keeps glyphs that stick out of their
  // line.
  if (op.kind == DrawOp::Kind::Text) {
    const Rect r = op.bounds();
    if (!r.isNull() && std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
        std::isfinite(r.height())) {
      const float margin = std::max(r.height(), 1.0f);
      const Rect image{0, 0, static_cast<float>(impl_->width), static_cast<float>(impl_->height)};
      if (!r.insetBy(-margin, -margin).intersects(image)) return;
    }
  }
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
  // The image's pixels go back to the spares when the image goes.
  std::shared_ptr<const std::vector<uint32_t>> pixels(new std::vector<uint32_t>(std::move(impl_->pixels)),
                                                      [](const std::vector<uint32_t>* p) {
                                                        spares().give(std::move(*const_cast<std::vector<uint32_t>*>(p)));
                                                        delete p;
                                                      });
  return std::make_shared<Image>(w, h, std::move(pixels), scale_);
}

}  // namespace pf
