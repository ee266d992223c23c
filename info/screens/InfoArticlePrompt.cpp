/*
 * Keeps one label for the object's whole life and moves it in and out of the caller's view as the
 * flags change.
 */
#include "info/screens/InfoArticlePrompt.h"

#include "info/screens/InfoNewsAndNoticeView.h"

InfoArticlePrompt::InfoArticlePrompt() : label_(std::make_shared<pf::Label>()) {
  label_->setTextAlignment(pf::TextAlignment::Center);
  label_->setTextColor(pf::Color::gray());
  label_->setBackgroundColor(pf::Color::clear());
  label_->setAccessibilityIdentifier("info.detail.prompt");
}

void InfoArticlePrompt::show(pf::View& parent, float top, bool loading, bool loadFail, bool noData) {
  // Several flags may be set at once: failure wins over loading, and loading over no data.
  const char* text = loadFail  ? InfoNewsAndNoticeView::kLoadFail
                     : loading ? InfoNewsAndNoticeView::kLoading
                     : noData  ? InfoNewsAndNoticeView::kNoData
                               : nullptr;
  if (!text) {
    label_->removeFromSuperview();
    return;
  }
  label_->setFrame({0, top, parent.bounds().size.width, kHeight});
  label_->setText(text);
  // A repeated call in the same parent only renews the frame and text.
  if (label_->superview().get() != &parent) parent.addSubview(label_);
}
