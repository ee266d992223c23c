#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "chat/screens/IMUrlViewDelegate.h"
#include "platform/ui/View.h"

// A web address in a chat message: blue 12-point text broken into lines of
// a fixed number of characters (the view's width over the width of "h"),
// as high as its lines. A tap that ends inside the view (not on its edge)
// hands the address to the delegate.
class IMUrlView : public pf::View {
 public:
  // The view's width is the frame's; its height follows from the lines. A
  // width below one "h" still holds one character per line.
  IMUrlView(const pf::Rect& frame, std::string url);

  const std::string& url() const { return url_; }
  std::shared_ptr<IMUrlViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<IMUrlViewDelegate> delegate) { delegate_ = std::move(delegate); }
  size_t charsPerLine() const { return charsPerLine_; }
  size_t lines() const { return lines_; }

  void drawRect(pf::GraphicsContext& ctx, const pf::Rect& dirty) override;
  void touchesBegan(const pf::TouchSet& touches, const pf::Event& event) override;
  void touchesEnded(const pf::TouchSet& touches, const pf::Event& event) override;
  void touchesCancelled(const pf::TouchSet& touches, const pf::Event& event) override;

 private:
  std::string url_;
  std::weak_ptr<IMUrlViewDelegate> delegate_;
  size_t charsPerLine_ = 1;
  size_t lines_ = 0;
  float lineHeight_ = 0;
};
