#include "platform/webengine/EngineSchemes.h"

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "platform/foundation/Log.h"
#include "platform/ui/URLSchemeRegistry.h"
#include "platform/webengine/EngineWebPage.h"
#include "platform/webengine/RequestingDocument.h"

namespace pf::engine_schemes {

namespace {

void refuse(WebKitURISchemeRequest* request, const char* why) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, why);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void finish(WebKitURISchemeRequest* request, const URLLoadResult& result) {
  if (!result.ok()) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, result.error->description.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  GBytes* bytes = g_bytes_new(result.body.data(), result.body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(result.body.size()));
  std::string type = result.response.mimeType.empty() ? "application/octet-stream" : result.response.mimeType;
  if (!result.response.textEncodingName.empty()) type += "; charset=" + result.response.textEncodingName;
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(result.response.statusCode), nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  if (!result.response.cacheAllowed) soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

std::optional<std::string> header(WebKitURISchemeRequest* request, const char* name) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* value = headers ? soup_message_headers_get_one(headers, name) : nullptr;
  return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

void serve(WebKitURISchemeRequest* request, void*) {
  const std::string url = webkit_uri_scheme_request_get_uri(request);
  EngineWebPage* page = EngineWebPage::forView(webkit_uri_scheme_request_get_web_view(request));
  if (!page || !page->mayUseAppSchemes()) {
    // Only bundle pages reach the application: not documents from the
    // network, nor text loaded with a bundle base URL.
    log("webengine: refused " + url + " from " + (page ? page->documentURL() : std::string("another view")));
    refuse(request, "not allowed from this document");
    return;
  }
  HttpRequest asked = HttpRequest::get(url);
  // The frame that sent it, not the page around it: a frame from
  // elsewhere in a bundle page is judged as what it is.
  asked.requestingDocumentURL =
      requesting_document::asking(header(request, "Origin"), header(request, "Referer"), page->documentURL());
  if (const char* method = webkit_uri_scheme_request_get_http_method(request); method && std::string(method) == "POST")
    asked.method = HttpMethod::Post;
  // Finished through the engine's main context, not the run loop's queue:
  // a bundle page's synchronous request may come while the main thread
  // waits for that page's script (evaluateScript), when only the engine's
  // events run.
  g_object_ref(request);
  URLSchemeRegistry::instance().loadThen(asked, [request](const URLLoadResult& result) {
    struct Answer {
      WebKitURISchemeRequest* request;
      URLLoadResult result;
    };
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          auto* answer = static_cast<Answer*>(data);
          finish(answer->request, answer->result);
          return G_SOURCE_REMOVE;
        },
        new Answer{request, result},
        [](gpointer data) {
          auto* answer = static_cast<Answer*>(data);
          g_object_unref(answer->request);
          delete answer;
        });
  });
}

}  // namespace pf::engine_schemes
