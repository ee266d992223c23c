#include "platform/webengine/WebEngine.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdlib>
#include <set>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/glib/GLibEventSource.h"
#include "platform/glib/GtkStart.h"
#include "platform/net/HostTable.h"
#include "platform/ui/Screen.h"
#include "platform/ui/URLSchemeRegistry.h"
#include "platform/webengine/EngineSchemes.h"
#include "platform/webengine/PageFileReach.h"
#include "platform/webengine/hosts/PageRequestHosts.h"

// LeakSanitizer (sanitizer builds of the programs that start the engine):
// GTK, fontconfig and the engine keep allocations for the life of the
// process that they never free and that no global points at, so they read
// as leaks at exit. Only those libraries' allocations are let go; ours are
// still checked.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libgtk-3.so\n"
         "leak:libgdk-3.so\n"
         "leak:libfontconfig.so\n"
         "leak:libwebkit2gtk-4.1.so\n"
         "leak:libjavascriptcoregtk-4.1.so\n";
}

namespace pf {

namespace {

template <class Duration>
double secondsOf(Duration d) {
  return std::chrono::duration<double>(d).count();
}

// The only folder whose files the pages may read.
std::string bundleFolder() { return page_files::canonicalFolder(Folders::bundle()); }

// The pages' store, in memory only (nothing is written to disk); making it
// launches the network process. Made by prepare() or with the engine.
WebKitWebsiteDataManager*& preparedStore() {
  static WebKitWebsiteDataManager* store = nullptr;
  return store;
}

// What the module of hosts/ starts with: the host table's text and the
// bundle's folder.
GVariant* startingRules() { return g_variant_new("(ss)", HostTable::shared().spec().c_str(), bundleFolder().c_str()); }

// Each web process starts with the table and the folder as they are then.
void onWebProcessStarting(WebKitWebContext* context, gpointer) {
  webkit_web_context_set_web_extensions_initialization_user_data(context, startingRules());
}

}  // namespace

bool WebEngine::displayAvailable() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

void WebEngine::prepare() {
  if (preparedStore() || !RunLoop::main().isMainThread() || !displayAvailable()) return;
  if (startGtk(Screen::scale()) != GtkStart::Started) return;
  preparedStore() = webkit_website_data_manager_new_ephemeral();
}

WebEngine* WebEngine::shared(std::string* why) {
  static WebEngine* engine = nullptr;
  static std::string failure;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (!RunLoop::main().isMainThread()) {
      failure = "the web engine starts on the main thread only";
    } else if (!displayAvailable()) {
      failure = "no display (DISPLAY is unset)";
    } else if (startGtk(Screen::scale()) != GtkStart::Started) {
      // Pages are drawn at the scale of the platform's screen.
      failure = std::string("GTK could not open the display ") + std::getenv("DISPLAY");
    } else {
      // WebKit's own start (its threads, and the GL driver it probes the
      // display with) holds the main thread a quarter of a second, seconds
      // on a busy machine, and nothing can cut it short; it starts no
      // process. A window closed meanwhile (the waits are cut short) is
      // taken as it returns: nothing more starts, not the web context
      // below, whose making launches the network process, and which a
      // close that comes while it is made waits for.
      log("webengine: starting");
      const auto start = std::chrono::steady_clock::now();
      webkit_web_context_get_default();
      const bool made = GLibNestedWait::startUnlessCutShort([&] {
        engine = new WebEngine();  // lives for the whole process, like the GTK it runs on
        engine->startSeconds_ = secondsOf(std::chrono::steady_clock::now() - start);
      });
      if (!made) failure = kEndedReason;
    }
    if (!engine) log("webengine: not started: " + failure);
  }
  if (!engine && why) *why = failure;
  return engine;
}

WebEngine::WebEngine() {
  // The engine's helper processes run without the bubblewrap sandbox: a
  // container seldom lets it create the namespaces it needs, and the engine
  // shows only the bundle's pages and the firm's (or local test) servers.
  webkit_web_context_set_sandbox_enabled(webkit_web_context_get_default(), FALSE);
  if (!preparedStore()) preparedStore() = webkit_website_data_manager_new_ephemeral();
  context_ =
      WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", preparedStore(), nullptr));
  webkit_web_context_set_sandbox_enabled(context_, FALSE);
  webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  // Certificates are verified: a page with a bad one fails to load.
  webkit_website_data_manager_set_tls_errors_policy(webkit_web_context_get_website_data_manager(context_),
                                                    WEBKIT_TLS_ERRORS_POLICY_FAIL);
  registerSchemes();
  // The pages' own requests go through the host table in the web
  // processes, where the engine makes them.
  const std::string module = files::join(PF_WEB_EXTENSIONS_DIR, "pf_webengine_hosts.so");
  guardsPageFiles_ = files::exists(module);
  if (!guardsPageFiles_) {
    log("webengine: pages' own requests skip the host table, and bundle pages read no file: " + module + " is missing");
  }
  webkit_web_context_set_web_extensions_directory(context_, PF_WEB_EXTENSIONS_DIR);
  sharedHosts_ = HostTable::shared().spec();
  sharedBundle_ = bundleFolder();
  webkit_web_context_set_web_extensions_initialization_user_data(context_, startingRules());
  g_signal_connect(context_, "initialize-web-extensions", G_CALLBACK(onWebProcessStarting), nullptr);
}

void WebEngine::shareHostTable() {
  if (std::string spec = HostTable::shared().spec(); spec != sharedHosts_) {
    sharedHosts_ = std::move(spec);
    webkit_web_context_send_message_to_all_extensions(
        context_, webkit_user_message_new(page_hosts::kTableMessage, g_variant_new_string(sharedHosts_.c_str())));
  }
  if (std::string bundle = bundleFolder(); bundle != sharedBundle_) {
    sharedBundle_ = std::move(bundle);
    webkit_web_context_send_message_to_all_extensions(
        context_, webkit_user_message_new(page_files::kBundleMessage, g_variant_new_string(sharedBundle_.c_str())));
  }
}

void WebEngine::registerSchemes() {
  static std::set<std::string> known;
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
  for (const std::string& scheme : URLSchemeRegistry::instance().schemes()) {
    if (!known.insert(scheme).second) continue;
    webkit_web_context_register_uri_scheme(context_, scheme.c_str(), engine_schemes::serve, nullptr, nullptr);
    // Local: documents from the network can neither load nor navigate to
    // it, only local (bundle) documents can. CORS-enabled: a bundle page's
    // script may request it (the bridge's synchronous request).
    webkit_security_manager_register_uri_scheme_as_local(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  }
}

bool WebEngine::waitFor(const std::function<bool()>& done, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // A person's input that comes meanwhile waits until this returns; a
  // close cuts the wait short.
  GLibNestedWait nested;
  while (!done()) {
    const double left = secondsOf(deadline - std::chrono::steady_clock::now());
    if (left <= 0 || GLibNestedWait::cutShort()) return done();
    GLibWaitBound bound(left);
    g_main_context_iteration(nullptr, TRUE);
  }
  return true;
}

}  // namespace pf
