/*
 * Runs the panel of a received file as a small state machine. The token gives the file's id, the
 * id finds the record, and updateState derives the state from that record; setState then rebuilds
 * the whole panel for it. The buttons lead to goDownload, goViewDetail and goDelete, and a
 * download reports back through requestFinished, which ends in updateState again on success or
 * failure. The record is looked up anew at these steps, so the panel follows what is stored and
 * not an older copy.
 */
#include "chat/screens/IMRecFileCtl.h"

#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "platform/foundation/LeadingNumber.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ToastQueue.h"

namespace {

constexpr std::string_view kFileMarker = "[ekfile:";

std::shared_ptr<pf::Button> panelButton(const std::string& title, const pf::Rect& frame, const pf::Color& titleColor,
                                        const char* identifier) {
  auto button = pf::Button::make(pf::Button::Type::Custom, frame);
  button->setBackgroundColor(pf::Color::gray());
  button->setTitle(title);
  button->setTitleColor(titleColor);
  button->setAccessibilityIdentifier(identifier);
  return button;
}

}  // namespace

IMRecFileCtl::IMRecFileCtl(std::string fileTag) : fileTag_(std::move(fileTag)) {}

IMRecFileCtl::~IMRecFileCtl() {
  // Otherwise the transfer would run on with nobody left to record its result.
  if (request_) request_->cancel();
}

int32_t IMRecFileCtl::getFileId() const {
  if (fileTag_.empty()) return 0;
  const size_t at = fileTag_.find(kFileMarker);
  // As long as the token less both markers, from just after "[ekfile:";
  // a cut that runs past the end is no id.
  const size_t from = at + kFileMarker.size();
  // "[ekfile:12]" has 11 characters and the marker 8, so the length is 11 - 8 - 1 = 2 and the cut
  // is "12". The guard keeps the unsigned subtraction from wrapping on short tokens.
  const size_t length = fileTag_.size() >= kFileMarker.size() + 1 ? fileTag_.size() - kFileMarker.size() - 1 : 0;
  // A marker that was not found has made from wrap around, so this test has to come before from is
  // used. Text in front of the marker fails too: in "ab[ekfile:12]" the cut would be 10 + 4, past
  // the 13 characters.
  if (at == std::string::npos || fileTag_.size() < kFileMarker.size() + 1 || from + length > fileTag_.size()) {
    pf::log(pf::format("文件标志错误![%s]", fileTag_.c_str()));
    return -1;
  }
  return pf::leadingInteger<int32_t>(std::string_view(fileTag_).substr(from, length));
}

void IMRecFileCtl::viewDidLoad() {
  view()->setBackgroundColor(pf::Color::white());
  view()->setFrame({0, 0, 200, 100});
  updateState();
}

void IMRecFileCtl::updateState() {
  // Must be set before setState, which reads the size and name from curFileBean_.
  curFileBean_ = FileRecBean::getFileRecByFileId(getFileId());
  if (!curFileBean_) {
    setState(kMissing);
  } else {
    setState(curFileBean_->isDownload() ? kDownloaded : kNotDownloaded);
  }
}

void IMRecFileCtl::setState(int32_t state) {
  state_ = state;
  auto root = view();
  // Loops over a copy, because removing a view changes the list it is in.
  for (const auto& sub : std::vector(root->subviews())) sub->removeFromSuperview();

  auto info = std::make_shared<pf::Label>(pf::Rect{10, 10, 180, 40});
  info->setBackgroundColor(pf::Color::clear());
  info->setFont(pf::Font::systemFont(11));
  info->setNumberOfLines(2);
  info->setTextColor(pf::Color::lightGray());
  info->setTextAlignment(pf::TextAlignment::Center);
  // Without a record the label still needs a text, so fixed placeholders stand in for size and
  // name.
  info->setText(
      curFileBean_ ? pf::format("(%s)[%s]", curFileBean_->fileSizeDescription().c_str(), curFileBean_->fileName.c_str())
                   : "(null)[(null)]");
  root->addSubview(info);

  auto self = selfAs<IMRecFileCtl>();
  if (state == kDownloaded) {
    auto show = panelButton("查看", {25, 50, 70, 30}, pf::Color::white(), kViewId);
    show->addTarget<IMRecFileCtl>(
        self, [](IMRecFileCtl& c, pf::Control&) { c.goViewDetail(); }, pf::Control::TouchUpInside);
    auto remove = panelButton("删除", {105, 50, 70, 30}, pf::Color(0, 0.4745098f, 0.8078431f), kDeleteId);
    remove->addTarget<IMRecFileCtl>(
        self, [](IMRecFileCtl& c, pf::Control&) { c.goDelete(); }, pf::Control::TouchUpInside);
    root->addSubview(show);
    root->addSubview(remove);
  } else if (state == kNotDownloaded) {
    auto download = panelButton("下载", {50, 50, 100, 30}, pf::Color::white(), kDownloadId);
    download->addTarget<IMRecFileCtl>(
        self, [](IMRecFileCtl& c, pf::Control&) { c.goDownload(); }, pf::Control::TouchUpInside);
    // The state number decides which controls exist: a download in progress or a missing record
    // leaves none to press.
    root->addSubview(download);
  } else {
    auto label = std::make_shared<pf::Label>(pf::Rect{50, 50, 100, 30});
    label->setTextAlignment(pf::TextAlignment::Center);
    label->setBackgroundColor(pf::Color::clear());
    label->setTextColor(pf::Color::lightGray());
    label->setFont(pf::Font::systemFont(15));
    label->setText(state == kDownloading ? "正在下载..." : "文件不存在");
    root->addSubview(label);
  }
}

void IMRecFileCtl::goDownload() {
  // Shown before the transfer starts, which also takes the download button away.
  setState(kDownloading);
  curFileBean_ = FileRecBean::getFileRecByFileId(getFileId());
  if (!curFileBean_ || curFileBean_->pk() <= 0 || StringHelper::isEmpty(curFileBean_->absUrl)) return;
  // No path means the record's name cannot be used as a file name; this ends as a failure before
  // any request is made.
  const auto path = curFileBean_->getFileABSPath();
  if (!path) {
    downloadFailed("the file name is no plain name");
    return;
  }
  pf::log(pf::format("开始下载文件[%s]", curFileBean_->absUrl.c_str()));
  // One transfer at a time: an earlier one is cancelled before its handle is replaced.
  if (request_) request_->cancel();
  // Held weakly, so a running download does not keep the panel alive and its destructor can cancel
  // it.
  std::weak_ptr<IMRecFileCtl> weak = selfAs<IMRecFileCtl>();
  // Written to its place as it comes: a file of any size downloads.
  request_ = ReceivedFileDownload::start(curFileBean_->absUrl, *path,
                                         [weak](ReceivedFileDownload::Outcome outcome, const std::string& error) {
                                           if (auto self = weak.lock()) self->requestFinished(outcome, error);
                                         });
}

void IMRecFileCtl::requestFinished(ReceivedFileDownload::Outcome outcome, const std::string& error) {
  // Let go first, so request() is null again whichever way the download ended.
  request_.reset();
  if (outcome == ReceivedFileDownload::Outcome::Empty) return;
  if (outcome == ReceivedFileDownload::Outcome::Failed) {
    downloadFailed(error);
    return;
  }
  // Marked as downloaded only here, after the whole file has arrived; updateState then reads the
  // record again and offers to view or delete it.
  if (auto bean = FileRecBean::getFileRecByFileId(getFileId())) bean->doneDownload();
  updateState();
}

void IMRecFileCtl::downloadFailed(const std::string& error) {
  // The record may be null, so the log line falls back to an empty address.
  pf::log(pf::format("下载文件失败[%s] %s", curFileBean_ ? curFileBean_->absUrl.c_str() : "", error.c_str()));
  // The download offered again, and the failure said over the panel (after
  // the rebuild, which removes whatever the panel holds).
  updateState();
  pf::ToastQueue::shared().show(kFailedText, view(), pf::ToastQueue::kDefaultSeconds, pf::ToastQueue::Position::Center);
}

void IMRecFileCtl::goViewDetail() {
  curFileBean_ = FileRecBean::getFileRecByFileId(getFileId());
  // The state is checked on the fresh record, since it may have changed after the button was
  // drawn.
  if (!curFileBean_ || !curFileBean_->isDownload()) return;
  const auto path = curFileBean_->getFileABSPath();
  if (!path) return;
  if (auto d = delegate()) d->imRecFileDelegateNeedShow(*path, curFileBean_->fileName);
}

void IMRecFileCtl::goDelete() {
  // The panel is rebuilt in either case, so it shows what is left after the deletion.
  if (curFileBean_) curFileBean_->deleteFile();
  updateState();
}
