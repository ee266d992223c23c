#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "info/InfoNewsBeans.h"
#include "info/screens/InfoArticlePrompt.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"

// The article of a news item, notice or comment: the headline and its
// time drawn at the top, a rule, and the body (its markup stripped, its
// paragraphs kept) in a read-only text view under them.
class InfoNewsDetailView : public pf::View {
 public:
  // Where the header starts, under the navigation bar.
  static constexpr float kHeaderTop = 65;

  explicit InfoNewsDetailView(const pf::Rect& frame = {});

  void initWithTitle(const std::string& title, const std::string& time);
  void drawRect(pf::GraphicsContext& ctx, const pf::Rect& dirty) override;
  void drawDetailRect(pf::GraphicsContext& ctx);
  void layoutSubviews() override;
  // Keeps the first bean and shows its body; false, showing none, when
  // there is no bean or its body has no text.
  bool receiveTableDatasource(const std::vector<InfoDetailBeans>& list);
  void showContent();
  // The text of an article's markup: one line a paragraph (a "<p>" or a
  // "<br/>" ends one), which the text view wraps to its width; a
  // paragraph keeps its own indent, and one without gets four blanks.
  static std::string bodyText(std::string_view html);
  // 1: the big font; anything else the small one.
  void changeFont(int size);
  // The line under the header: loading, "加载失败" or "暂无数据"; none of
  // them once the body shows.
  void showPromptingWithisLoadingData(bool loading, bool loadFail, bool noData);
  const InfoArticlePrompt& prompt() const { return prompt_; }

  const std::string& titleName() const { return titleName_; }
  const std::string& infoTime() const { return infoTime_; }
  pf::Point contentPoint() const { return contentPoint_; }
  // The y of the rule under the time.
  float ruleY() const { return ruleY_; }
  const std::shared_ptr<pf::TextView>& textView() const { return textView_; }
  const std::optional<InfoDetailBeans>& infoDetail() const { return infoDetail_; }
  const pf::Font& titleFont() const { return titleFont_; }
  const pf::Font& bigFont() const { return bigFont_; }
  const pf::Font& smallFont() const { return smallFont_; }

 private:
  // The header's measures for the current width.
  void measureHeader();

  std::string titleName_;
  std::string infoTime_;
  pf::Font titleFont_ = pf::Font::systemFont(20);
  pf::Font bigFont_ = pf::Font::systemFont(16);
  pf::Font smallFont_ = pf::Font::systemFont(14);
  pf::Font timeFont_ = pf::Font::systemFont(13);
  float titleHeight_ = 0;
  float timeHeight_ = 0;
  float ruleY_ = 0;
  pf::Point contentPoint_;
  std::optional<InfoDetailBeans> infoDetail_;
  // Made with the view, so a body that arrives before the first drawing
  // still shows.
  std::shared_ptr<pf::TextView> textView_;
  InfoArticlePrompt prompt_;
};
