#include "platform/webengine/hosts/PageRequestHosts.h"

#include <glib.h>
#include <webkit2/webkit-web-extension.h>

#include <string>

#include "platform/foundation/Log.h"
#include "platform/net/HostTable.h"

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

void takeTable(GVariant* spec) {
  if (!spec || !g_variant_is_of_type(spec, G_VARIANT_TYPE_STRING)) return;
  table().clear();
  table().load(g_variant_get_string(spec, nullptr));
}

gboolean onSendRequest(WebKitWebPage*, WebKitURIRequest* request, WebKitURIResponse*, gpointer) {
  const char* uri = webkit_uri_request_get_uri(request);
  if (!uri) return FALSE;
  const std::string rewritten = table().rewrite(uri);
  if (rewritten != uri) webkit_uri_request_set_uri(request, rewritten.c_str());
  return FALSE;  // the request goes on
}

void onPageCreated(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  g_signal_connect(page, "send-request", G_CALLBACK(onSendRequest), nullptr);
}

gboolean onMessage(WebKitWebExtension*, WebKitUserMessage* message, gpointer) {
  if (g_strcmp0(webkit_user_message_get_name(message), pf::page_hosts::kTableMessage) != 0) return FALSE;
  takeTable(webkit_user_message_get_parameters(message));
  return TRUE;
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                               const GVariant* data) {
  takeTable(const_cast<GVariant*>(data));
  g_signal_connect(extension, "page-created", G_CALLBACK(onPageCreated), nullptr);
  g_signal_connect(extension, "user-message-received", G_CALLBACK(onMessage), nullptr);
}
