#include "platform/ui/MoviePlayer.h"

#include <cstdint>
#include <string_view>

#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"

namespace pf {

namespace {

uint64_t readBig(std::string_view s, size_t at, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}

// The body of the first box of that type among the boxes of `s`.
std::optional<std::string_view> box(std::string_view s, std::string_view type) {
  size_t at = 0;
  while (at + 8 <= s.size()) {
    uint64_t size = readBig(s, at, 4);
    size_t header = 8;
    if (size == 1) {
      if (at + 16 > s.size()) return std::nullopt;
      size = readBig(s, at + 8, 8);
      header = 16;
    } else if (size == 0) {
      size = s.size() - at;
    }
    if (size < header || size > s.size() - at) return std::nullopt;
    if (s.substr(at + 4, 4) == type) return s.substr(at + header, size - header);
    at += size;
  }
  return std::nullopt;
}

// Black, with the clip's name across the middle.
class MovieView : public View {
 public:
  explicit MovieView(const std::string& name) {
    setBackgroundColor(Color::black());
    label_ = std::make_shared<Label>();
    label_->setText(name);
    label_->setTextColor(Color::white());
    label_->setTextAlignment(TextAlignment::Center);
    addSubview(label_);
  }
  void layoutSubviews() override {
    const Rect b = bounds();
    label_->setFrame({0, b.height() / 2 - 20, b.width(), 40});
  }

 private:
  std::shared_ptr<Label> label_;
};

}  // namespace

std::optional<double> MoviePlayer::clipDuration(const std::string& path) {
  auto data = files::read(path);
  if (!data) return std::nullopt;
  auto moov = box(*data, "moov");
  if (!moov) return std::nullopt;
  auto mvhd = box(*moov, "mvhd");
  if (!mvhd || mvhd->empty()) return std::nullopt;
  const bool v1 = (*mvhd)[0] == 1;
  const size_t need = v1 ? 32 : 20;
  if (mvhd->size() < need) return std::nullopt;
  const uint64_t timescale = readBig(*mvhd, v1 ? 20 : 12, 4);
  const uint64_t duration = readBig(*mvhd, v1 ? 24 : 16, v1 ? 8 : 4);
  if (timescale == 0) return std::nullopt;
  return static_cast<double>(duration) / static_cast<double>(timescale);
}

MoviePlayer::MoviePlayer(std::string path) : path_(std::move(path)) {
  duration_ = clipDuration(path_).value_or(0);
  const size_t slash = path_.find_last_of('/');
  view_ = std::make_shared<MovieView>(slash == std::string::npos ? path_ : path_.substr(slash + 1));
}

MoviePlayer::~MoviePlayer() {
  if (timer_) timer_->invalidate();
}

void MoviePlayer::play() {
  if (isPlaying()) return;
  const double length = duration_ > initial_ ? duration_ - initial_ : 0;
  timer_ = RunLoop::main().scheduleTimer(length, false, shared_from_this(),
                                         std::function<void(MoviePlayer&)>([](MoviePlayer& p) { p.finish(); }));
}

void MoviePlayer::stop() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void MoviePlayer::finish() {
  timer_.reset();
  auto keep = shared_from_this();
  NotificationCenter::defaultCenter().post(kPlaybackDidFinishNotification, this);
}

}  // namespace pf
