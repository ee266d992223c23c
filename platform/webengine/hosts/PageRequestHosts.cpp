#include "platform/webengine/hosts/PageRequestHosts.h"

#include <glib.h>
#include <webkit2/webkit-web-extension.h>

#include <string>

#include "platform/foundation/Log.h"
#include "platform/net/HostTable.h"
#include "platform/webengine/PageFileReach.h"

// HostTable logs the entries it skips; in the web process they go to its
// error output.
namespace pf {
void log(std::string_view line) { g_printerr("%.*s\n", static_cast<int>(line.size()), line.data()); }
}  // namespace pf

namespace {

pf::HostTable& table() {
  static pf::HostTable* hosts = new pf::HostTable();  // for the life of the process
  return *hosts;
}

// The bundle's folder, as page_files compares it: the only files the
// pages may read. None (every file refused) until the application says.
std::string& bundleFolder() {
  static std::string* folder = new std::string();  // for the life of the process
  return *folder;
}

void takeTable(GVariant* spec) {
  if (!spec || !g_variant_is_of_type(spec, G_VARIANT_TYPE_STRING)) return;
  table().clear();
  table().load(g_variant_get_string(spec, nullptr));
}

void takeBundle(GVariant* folder) {
  if (!folder || !g_variant_is_of_type(folder, G_VARIANT_TYPE_STRING)) return;
  bundleFolder() = pf::page_files::canonicalFolder(g_variant_get_string(folder, nullptr));
}

gboolean onSendRequest(WebKitWebPage* page, WebKitURIRequest* request, WebKitURIResponse*, gpointer) {
  const char* uri = webkit_uri_request_get_uri(request);
  if (!uri) return FALSE;
  const char* pageURI = webkit_web_page_get_uri(page);
  if (!pf::page_files::mayLoad(uri, pageURI ? pageURI : "", bundleFolder())) {
    g_printerr("webengine: a page's request for %s refused: outside the bundle\n", uri);
    return TRUE;  // the load fails, as for a file that is not there
  }
  const std::string rewritten = table().rewrite(uri);
  if (rewritten != uri) webkit_uri_request_set_uri(request, rewritten.c_str());
  return FALSE;  // the request goes on
}

void onPageCreated(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  g_signal_connect(page, "send-request", G_CALLBACK(onSendRequest), nullptr);
}

gboolean onMessage(WebKitWebExtension*, WebKitUserMessage* message, gpointer) {
  const char* name = webkit_user_message_get_name(message);
  if (g_strcmp0(name, pf::page_hosts::kTableMessage) == 0) {
    takeTable(webkit_user_message_get_parameters(message));
    return TRUE;
  }
  if (g_strcmp0(name, pf::page_files::kBundleMessage) == 0) {
    takeBundle(webkit_user_message_get_parameters(message));
    return TRUE;
  }
  return FALSE;
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                               const GVariant* data) {
  // The host table and the bundle's folder, as they are at the start.
  auto* start = const_cast<GVariant*>(data);
  if (start && g_variant_is_of_type(start, G_VARIANT_TYPE("(ss)"))) {
    GVariant* hosts = g_variant_get_child_value(start, 0);
    GVariant* bundle = g_variant_get_child_value(start, 1);
    takeTable(hosts);
    takeBundle(bundle);
    g_variant_unref(hosts);
    g_variant_unref(bundle);
  }
  g_signal_connect(extension, "page-created", G_CALLBACK(onPageCreated), nullptr);
  g_signal_connect(extension, "user-message-received", G_CALLBACK(onMessage), nullptr);
}
