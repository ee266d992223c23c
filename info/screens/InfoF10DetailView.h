#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "info/InfoNewsBeans.h"
#include "info/screens/InfoArticlePrompt.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"

// One company-data section: its title and time drawn at the top, a rule,
// and the section's text in a read-only text view under them.
class InfoF10DetailView : public pf::View {
 public:
  explicit InfoF10DetailView(const pf::Rect& frame = {});

  void initWithTitle(const std::string& title, const std::string& time);
  void drawRect(pf::GraphicsContext& ctx, const pf::Rect& dirty) override;
  void drawDetailRect(pf::GraphicsContext& ctx);
  // Keeps the first bean and shows its text; false, showing none, when
  // there is no bean or its text is blank.
  bool receiveTableDatasource(const std::vector<InfoDetailBeans>& list);
  void showContent();
  // 1: the big font; anything else the small one.
  void changeFont(int size);
  // The line under the header: loading, "加载失败" or "暂无数据"; none of
  // them once the body shows.
  void showPromptingWithisLoadingData(bool loading, bool loadFail, bool noData);
  const InfoArticlePrompt& prompt() const { return prompt_; }

  const std::string& titleName() const { return titleName_; }
  const std::string& infoTime() const { return infoTime_; }
  pf::Point contentPoint() const { return contentPoint_; }
  float ruleY() const { return ruleY_; }
  const std::shared_ptr<pf::TextView>& textView() const { return textView_; }
  const pf::Font& smallFont() const { return smallFont_; }
  const pf::Font& bigFont() const { return bigFont_; }

 private:
  void initwithInfo();
  void measureHeader();

  std::string titleName_;
  std::string infoTime_;
  pf::Font titleFont_ = pf::Font::systemFont(20);
  pf::Font bigFont_ = pf::Font::systemFont(22);
  pf::Font smallFont_ = pf::Font::systemFont(15);
  pf::Font timeFont_ = pf::Font::systemFont(13);
  float titleHeight_ = 0;
  float timeHeight_ = 0;
  float ruleY_ = 0;
  pf::Point contentPoint_;
  std::optional<InfoDetailBeans> infoDetail_;
  std::shared_ptr<pf::TextView> textView_;
  InfoArticlePrompt prompt_;
};
