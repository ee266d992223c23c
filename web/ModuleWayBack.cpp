#include "web/ModuleWayBack.h"

#include "Classes/AppEgine/Core/AppContextImpl.h"
#include "Classes/AppEgine/Core/Message.h"

void ModuleWayBack::offerHome(pf::WebView& web) {
  web.setWayBack(
      [] {
        // The message the pages' own way back sends.
        Message m;
        m.MessageWithModuleName("index", "", "", "50002");
        AppContextImpl::instance()->sendModuleMessage(m);
      },
      kTitle);
}
