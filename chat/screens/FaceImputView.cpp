/*
 * Lays out the emoticon buttons page by page in a scroll view and keeps the page indicator in step
 * with it. Each button carries its emoticon's number as its tag; a tap leads through selected(),
 * which turns the tag into the token for the delegate. loadFacialView adds new views at each call,
 * so it is meant to run once, on an object already held by a shared pointer.
 */
#include "chat/screens/FaceImputView.h"

#include <cmath>

#include "platform/foundation/Log.h"

namespace {

std::shared_ptr<pf::Button> faceButton(int k, const pf::Rect& frame) {
  auto button = pf::Button::make(pf::Button::Type::Custom, frame);
  button->setBackgroundColor(pf::Color::clear());
  button->setImage(pf::Image::named(pf::format("%d.png", k)));
  button->setTag(k);
  button->setAccessibilityIdentifier(pf::format("chat.face.%d", k));
  return button;
}

}  // namespace

FaceImputView::FaceImputView(const pf::Rect& frame) : pf::View(frame) {}

void FaceImputView::loadFacialView() {
  auto self = std::dynamic_pointer_cast<FaceImputView>(this->self());
  scrollView_ = std::make_shared<pf::ScrollView>(pf::Rect{0, 0, 320, 216});
  scrollView_->setContentSize({static_cast<float>(pageNum) * 320, 216});
  scrollView_->setPagingEnabled(true);
  scrollView_->setDelegate(self);
  for (int p = 0; p < pageNum; ++p) {
    for (int r = 0; r < rowNum; ++r) {
      for (int c = 0; c < colNum; ++c) {
        // Numbers run along the rows and on across pages: page 1, row 3, column 0 gives (1 * 4 +
        // 3) * 7 + 0 = 49.
        const int k = (p * rowNum + r) * colNum + c;
        // Two pages have 56 places for 50 emoticons, 0 to 49; the last six stay empty.
        if (k > 49) continue;
        auto button = faceButton(k, {static_cast<float>(p * 320 + c * 45), static_cast<float>(r * 45), 45, 45});
        button->addTarget<FaceImputView>(
            self, [](FaceImputView& v, pf::Control& b) { v.selected(static_cast<pf::Button&>(b)); },
            pf::Control::TouchUpInside);
        scrollView_->addSubview(button);
      }
    }
  }
  addSubview(scrollView_);

  pageCtl_ = std::make_shared<pf::PageControl>(pf::Rect{0, 0, 320, 26});
  pageCtl_->setCenter({160, 200});
  pageCtl_->setNumberOfPages(pageNum);
  pageCtl_->setCurrentPage(0);
  pageCtl_->setBackgroundColor(pf::Color::clear());
  addSubview(pageCtl_);
}

void FaceImputView::selected(const pf::Button& button) {
  if (auto d = delegate()) d->selectedFacialView(pf::format("[face:%d]", button.tag()));
}

void FaceImputView::scrollViewDidScroll(pf::ScrollView& scrollView) {
  const float w = scrollView.frame().size.width;
  // A view without width would make the division below meaningless, and the indicator may not be
  // set yet.
  if (w <= 0 || !pageCtl_) return;
  const float x = scrollView.contentOffset().x;
  // Rounds to the nearest page, changing at the half: with a width of 320, offset 159 gives
  // floor(-0.003) + 1 = 0 and offset 160 gives 0 + 1 = 1.
  pageCtl_->setCurrentPage(static_cast<int>(std::floor((x - w / 2) / w)) + 1);
}
