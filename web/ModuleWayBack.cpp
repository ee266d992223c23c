#include "web/ModuleWayBack.h"

#include <string>

#include "Classes/AppEgine/Core/AppContextImpl.h"
#include "Classes/AppEgine/Core/Message.h"

namespace {

// The routes whose own way back stays in their page, and the route it
// leads to; every other page's leads home.
struct InPageBack {
  const char* route;
  const char* to;
};
constexpr InPageBack kInPageBacks[] = {
    {"#!/account/login.html", "#!/account/userCenter.html"},
};

void sendModuleMessage(const char* module, const char* message, const char* id) {
  Message m;
  m.MessageWithModuleName(module, "", message, id);
  AppContextImpl::instance()->sendModuleMessage(m);
}

}  // namespace

void ModuleWayBack::offer(pf::WebView& web, const std::string& title) {
  std::weak_ptr<pf::View> weak = web.self();
  web.setWayBack(
      [weak] {
        auto me = std::static_pointer_cast<pf::WebView>(weak.lock());
        if (me && me->request()) {
          const pf::HttpRequest& shown = *me->request();
          const size_t hash = shown.url.find('#');
          const std::string route = hash == std::string::npos ? "" : shown.url.substr(hash);
          for (const InPageBack& back : kInPageBacks) {
            if (route != back.route) continue;
            pf::HttpRequest to = shown;
            to.url = shown.url.substr(0, hash) + back.to;
            me->loadRequest(to);
            // As the page leaving its form does: the form took the whole
            // screen, and the tab bar comes back.
            sendModuleMessage("", "open", "1002");
            return;
          }
        }
        // The message the pages' own way back home sends.
        sendModuleMessage("index", "", "50002");
      },
      title);
}
