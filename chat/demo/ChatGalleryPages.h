#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chat/ChartBean.h"
#include "chat/screens/facialViewDelegate.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

// The gallery's pages, each a screen pushed from its menu.

// "会话": the stored conversation with 好友1 as message bubbles, and an
// input bar whose "表情" button puts the shared emoticon keyboard under it;
// "发送" stores the typed message and shows its bubble.
class ChatConversationPage : public pf::ViewController, public facialViewDelegate {
 public:
  ChatConversationPage() { setTitle("好友1"); }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void selectedFacialView(const std::string& token) override;
  void toggleFaces();
  void send();

 private:
  void layout();
  void append(const std::shared_ptr<ChartBean>& bean);

  std::vector<std::shared_ptr<ChartBean>> beans_;
  std::shared_ptr<pf::ScrollView> list_;
  std::shared_ptr<pf::View> bar_;
  std::shared_ptr<pf::TextField> field_;
  float contentHeight_ = 0;
  bool facesShown_ = false;
};

// "表情": the shared paged keyboard and strip, with the token of the last tap.
class ChatKeyboardsPage : public pf::ViewController, public facialViewDelegate {
 public:
  ChatKeyboardsPage() { setTitle("表情键盘"); }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void selectedFacialView(const std::string& token) override;

 private:
  std::shared_ptr<pf::Label> token_;
};

// "文件" and "图片": one bubble of another person at a time, chosen by the
// buttons at the top: received files of each kind, links to pages, and
// received images.
class ChatPanelsPage : public pf::ViewController {
 public:
  struct Case {
    Case(std::string title, std::string id, std::string text, std::function<void()> action = {})
        : title(std::move(title)), id(std::move(id)), text(std::move(text)), action(std::move(action)) {}
    std::string title;  // the button
    std::string id;     // its accessibility identifier
    std::string text;   // the message
    // Run instead of showing a message, when set.
    std::function<void()> action;
  };
  ChatPanelsPage(std::string title, std::vector<Case> cases) : cases_(std::move(cases)) { setTitle(std::move(title)); }
  void viewDidLoad() override;
  void show(size_t index);

 private:
  std::vector<Case> cases_;
  std::shared_ptr<pf::View> host_;
  std::vector<std::shared_ptr<ChartBean>> beans_;  // the bubbles' messages
};

// The labels page: a rich-text demonstration screen with labels of mixed
// nodes at several widths.
std::shared_ptr<pf::ViewController> makeChatLabelsPage();
