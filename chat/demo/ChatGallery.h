#pragma once

#include <memory>

#include "platform/net/HttpClient.h"
#include "platform/ui/ViewController.h"

class CoreEngine;
class ChatClientEngine;

// The chat gallery's menu: pages of bubbles and a conversation with its
// input bar and emoticon keyboard, rich-text labels, both keyboards, the
// received-file and received-image panels with the viewer, and the sample
// chat client, entered as the root UI engine enters it
// (rootVC:didFirstAppear:), offline at the log-in or online at the tabs,
// or at the log-in after asking the demo server to refuse the next log-in.
// Its buttons carry the identifiers "gallery.page.<name>".
class ChatGallery : public pf::ViewController {
 public:
  explicit ChatGallery(std::shared_ptr<CoreEngine> core);
  void viewDidLoad() override;
  void showPage(const std::string& name);
  // The client over the gallery's root screen.
  void openClient(bool online);

 private:
  std::shared_ptr<pf::HttpTask> armed_;
  std::shared_ptr<CoreEngine> core_;
  std::shared_ptr<ChatClientEngine> client_;
};
