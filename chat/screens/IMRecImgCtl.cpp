/*
 * Looks up a file record under the name inside an image token, then takes one of three routes:
 * load the stored file, download it, or wait for a notification and download then. The steps share
 * the record in curFileBean_, which is looked up again before a download starts. Callbacks hold
 * the controller weakly, so a late reply or notice finds nothing to act on once it is gone.
 * viewDidLoad comes first, as it creates the image view; before that, show does nothing.
 */
#include "chat/screens/IMRecImgCtl.h"

#include <algorithm>

#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "Classes/AppEgine/Core/Other/UIImageExt.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace {

constexpr std::string_view kImgMarker = "[ekimg]";
constexpr size_t kMarkersLength = 15;  // "[ekimg]" and "[/ekimg]"

// Works byte by byte and keeps the length, so an offset found in the lowered copy also holds in
// the original text. The cast to unsigned char is needed because std::tolower is undefined for
// most negative values.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

IMRecImgCtl::IMRecImgCtl(std::string imgTag) : imgTag_(std::move(imgTag)) {}

IMRecImgCtl::~IMRecImgCtl() {
  if (request_) request_->cancel();
  if (observing_) pf::NotificationCenter::defaultCenter().removeObserver(this);
}

std::string IMRecImgCtl::getImgName() const {
  // The parser cuts markers in any letter case ("[EKIMG]"), so the name is
  // taken from after the marker written either way.
  const size_t at = lower(imgTag_).find(kImgMarker);
  // The size is checked before the unsigned subtraction below, which would wrap round for a tag
  // shorter than both markers.
  if (at == std::string::npos || imgTag_.size() < kMarkersLength) return {};
  const size_t from = at + kImgMarker.size();
  // For "[ekimg]p.jpg[/ekimg]" the size is 20, from is 7 and length is 20 - 15 = 5, which gives
  // "p.jpg". The closing marker is counted off, not searched for.
  const size_t length = imgTag_.size() - kMarkersLength;
  if (from + length > imgTag_.size()) return {};
  return imgTag_.substr(from, length);
}

void IMRecImgCtl::viewDidLoad() {
  view()->setBackgroundColor(pf::Color::clear());
  view()->setFrame({0, 0, 100, 100});
  curImg_ = std::make_shared<pf::ImageView>(pf::Rect{0, 0, 100, 100});
  curImg_->setUserInteractionEnabled(true);
  curImg_->setAccessibilityIdentifier(kImageId);
  auto tap = std::make_shared<pf::TapGestureRecognizer>();
  tap->addTarget<IMRecImgCtl>(selfAs<IMRecImgCtl>(), [](IMRecImgCtl& c, pf::GestureRecognizer&) { c.clickImg(); });
  curImg_->addGestureRecognizer(tap);
  view()->addSubview(curImg_);

  curFileBean_ = FileRecBean::getFileRecByTitle(getImgName());
  pf::ImagePtr image;
  if (curFileBean_ && curFileBean_->isDownload()) {
    if (auto path = curFileBean_->getImgABSPath()) image = pf::Image::fromFile(*path);
  }
  if (!image) image = pf::Image::named("errorPic.png");
  show(image);
  if (curFileBean_ && !curFileBean_->isDownload()) {
    goDownloadImg();
  } else if (!curFileBean_) {
    std::weak_ptr<IMRecImgCtl> weak = selfAs<IMRecImgCtl>();
    // The observer is registered under the raw this pointer, so observing_ records that the
    // destructor still has to remove it.
    pf::NotificationCenter::defaultCenter().addObserver(this, kServerCall, nullptr, [weak](const pf::Notification& n) {
      if (auto self = weak.lock()) self->serverDoCall(n);
    });
    observing_ = true;
  }
}

void IMRecImgCtl::show(const pf::ImagePtr& image) {
  if (!curImg_) return;
  curImg_->setImage(image ? UIImageExt::imageByScalingAndCroppingForSize(image, curImg_->bounds().size) : nullptr);
}

void IMRecImgCtl::serverDoCall(const pf::Notification& notification) {
  const auto& info = notification.userInfo;
  if (!info.is_object() || !info.contains(kServerCallKey) || !info[kServerCallKey].is_string()) return;
  if (lower(info[kServerCallKey].get<std::string>()) != lower(getImgName())) return;
  goDownloadImg();
  pf::NotificationCenter::defaultCenter().removeObserver(this, kServerCall);
  observing_ = false;
}

void IMRecImgCtl::goDownloadImg() {
  // Looked up afresh, because the record may not have existed when the view loaded; serverDoCall
  // relies on this.
  curFileBean_ = FileRecBean::getFileRecByTitle(getImgName());
  if (!curFileBean_ || StringHelper::isEmpty(curFileBean_->absUrl)) return;
  const auto path = curFileBean_->getImgABSPath();
  if (!path) return;
  pf::log(pf::format("开始下载文件[%s]", curFileBean_->absUrl.c_str()));
  // An earlier transfer could be writing to the same path, so it is stopped before a new one
  // starts.
  if (request_) request_->cancel();
  std::weak_ptr<IMRecImgCtl> weak = selfAs<IMRecImgCtl>();
  request_ = ReceivedFileDownload::start(curFileBean_->absUrl, *path,
                                         [weak](ReceivedFileDownload::Outcome outcome, const std::string&) {
                                           if (auto self = weak.lock()) self->requestFinished(outcome);
                                         });
}

void IMRecImgCtl::requestFinished(ReceivedFileDownload::Outcome outcome) {
  request_.reset();
  // An error page or a failed download: the placeholder stays.
  if (outcome != ReceivedFileDownload::Outcome::Stored || !curFileBean_) return;
  const auto path = curFileBean_->getImgABSPath();
  if (!path) return;
  auto image = pf::Image::fromFile(*path);
  // A reply can be stored whole and still not read as an image. The file is then removed and
  // doneDownload is not reached.
  if (!image) {
    pf::files::remove(*path);
    return;
  }
  curFileBean_->doneDownload();
  show(image);
}

void IMRecImgCtl::clickImg() {
  // Taps on the placeholder are ignored: without a record marked as downloaded there is no image
  // to hand over.
  if (!curFileBean_ || !curFileBean_->isDownload()) return;
  const auto path = curFileBean_->getImgABSPath();
  if (!path) return;
  if (auto d = delegate()) d->imRecImgDelegateNeedShow(*path);
}
