/*
 * Builds a menu of buttons from a table of page names and sends each tap through showPage(), which
 * either pushes a new page or opens the sample chat client. The client entries set the core's
 * online state first and then start the client over the navigation controller. The log-in fault
 * entry goes through an HTTP request before it opens the client offline.
 */
#include "chat/demo/ChatGallery.h"

#include <string>
#include <utility>
#include <vector>

#include "Classes/AppEgine/Core/CoreEngine.h"
#include "chat/demo/ChatGalleryPages.h"
#include "chat/demo/ChatGallerySamples.h"
#include "chat/screens/ChatClientEngine.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace {

constexpr const char* kLoginFaultUrl =
    "http://www.example.com/juyue-sample/fault?path=/juyue-sample/login&kind=drop&times=1";

// Pairs each page's name with its button title, in menu order. The names must match those tested
// in showPage(); a name it does not know pushes nothing.
const std::vector<std::pair<std::string, std::string>>& pages() {
  static const std::vector<std::pair<std::string, std::string>> list = {
      {"conversation", "会话气泡与输入栏"},
      {"labels", "富文本标签"},
      {"keyboards", "表情键盘"},
      {"files", "收到的文件"},
      {"images", "收到的图片"},
      {"client", "示例客户端（离线登录）"},
      {"online", "示例客户端（在线）"},
      {"loginfault", "示例客户端（服务器拒绝登录）"},
  };
  return list;
}

std::shared_ptr<pf::ViewController> filesPage() {
  const std::string files = ChatGallerySamples::kFilesUrl;
  // Builds the markup that refers to a file by number: token(99) would give "[ekfile:99]", the
  // text written out below for the case without a record.
  auto token = [](int id) { return "[ekfile:" + std::to_string(id) + "]"; };
  return std::make_shared<ChatPanelsPage>("收到的文件",
                                          std::vector<ChatPanelsPage::Case>{
                                              {"文本", "gallery.file.txt", token(ChatGallerySamples::kTextFile)},
                                              {"网页", "gallery.file.html", token(ChatGallerySamples::kPageFile)},
                                              {"PDF", "gallery.file.pdf", token(ChatGallerySamples::kPdfFile)},
                                              {"404", "gallery.file.missing", token(ChatGallerySamples::kMissingFile)},
                                              {"无记录", "gallery.file.norecord", "[ekfile:99]"},
                                              {"网址", "gallery.file.link", "公告 " + files + "notice.html"},
                                              {"坏网址", "gallery.file.badlink", files + "gone.html"},
                                          });
}

std::shared_ptr<pf::ViewController> imagesPage() {
  // The last case has no message but an action, so tapping it leaves the bubble of the case chosen
  // before on screen while the notice goes out.
  return std::make_shared<ChatPanelsPage>(
      "收到的图片", std::vector<ChatPanelsPage::Case>{
                        {"大小写", "gallery.image.mixed", "看图[ekimg]Chart.PNG[/ekimg]"},
                        {"稍后", "gallery.image.later", "[ekimg]Later.png[/ekimg]稍后到"},
                        {"通知到达", "gallery.image.announce", "", &ChatGallerySamples::announceLaterImage},
                    });
}

}  // namespace

ChatGallery::ChatGallery(std::shared_ptr<CoreEngine> core)
    : core_(std::move(core)), client_(std::make_shared<ChatClientEngine>(core_)) {
  setTitle("聊天画廊");
}

void ChatGallery::viewDidLoad() {
  view()->setBackgroundColor(pf::Color::white());
  float y = 84;
  for (const auto& [name, title] : pages()) {
    auto b = pf::Button::make(pf::Button::Type::System, {40, y, 240, 40});
    b->setTitle(title);
    b->setAccessibilityIdentifier("gallery.page." + name);
    b->addTarget<ChatGallery>(
        selfAs<ChatGallery>(), [page = name](ChatGallery& g, pf::Control&) { g.showPage(page); },
        pf::Control::TouchUpInside);
    view()->addSubview(b);
    // Buttons are 40 high with 8 between them: the first starts at 84 and the eighth at 84 + 7 *
    // 48 = 420.
    y += 48;
  }
}

void ChatGallery::showPage(const std::string& name) {
  auto nav = navigationController();
  // Handled before the check for a navigation controller, because openClient() can do without one.
  if (name == "client" || name == "online") return openClient(name == "online");
  if (name == "loginfault") {
    // The demo server drops the connection of the next log-in.
    std::weak_ptr<ChatGallery> weak = selfAs<ChatGallery>();
    // The client opens only from the reply, so the request to arm the fault comes before the
    // log-in. The weak pointer keeps a pending request from holding the gallery alive.
    armed_ = pf::HttpClient::shared().send(pf::HttpRequest::get(kLoginFaultUrl), [weak](const pf::HttpResult&) {
      if (auto self = weak.lock()) self->openClient(false);
    });
    return;
  }
  if (!nav) return;
  std::shared_ptr<pf::ViewController> page;
  if (name == "conversation") page = std::make_shared<ChatConversationPage>();
  if (name == "labels") page = makeChatLabelsPage();
  if (name == "keyboards") page = std::make_shared<ChatKeyboardsPage>();
  if (name == "files") page = filesPage();
  if (name == "images") page = imagesPage();
  if (page) nav->pushViewController(page, true);
}

void ChatGallery::openClient(bool online) {
  // Set before the client starts, so that it starts with the chosen state.
  core_->setOnline(online);
  std::shared_ptr<pf::ViewController> root = navigationController();
  if (!root) root = controllerSelf();
  client_->rootVCDidFirstAppear(root, true);
}
