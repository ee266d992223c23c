#pragma once

#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// The line an article screen shows where its body goes while the article
// loads, after a failed or unreadable reply ("加载失败"; reopening the
// article asks again) and for an article without text, in the words of the
// lists it was opened from; gone once the body shows.
class InfoArticlePrompt {
 public:
  static constexpr float kHeight = 110;

  InfoArticlePrompt();

  // Shows the line in `parent` from the height `top` down; with none of
  // the flags (the body shows) takes it away.
  void show(pf::View& parent, float top, bool loading, bool loadFail, bool noData);
  const std::shared_ptr<pf::Label>& label() const { return label_; }

 private:
  std::shared_ptr<pf::Label> label_;
};
